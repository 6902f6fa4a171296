import { useEffect } from "react";
import { Navigate, Route, Routes } from "react-router";
import { invoke, currentWindowLabel } from "@/bridge/shell";
import { DashboardHome } from "@/screens/dashboard/DashboardHome";
import { DashboardLayout } from "@/screens/dashboard/DashboardLayout";
import { SettingsPage } from "@/screens/settings/SettingsPage";
import { WelcomePage } from "@/screens/welcome/WelcomePage";
import { resourcePages } from "@/screens/resourcePages";
import { useAccountState } from "@/stores/accounts";
import { useAutomaticAccountChoice } from "./useAutomaticAccountChoice";

export const SHOW_WINDOW_COMMAND = "plugin:window|show";

function useShowWindowOnce(): void {
  useEffect(() => {
    void invoke(SHOW_WINDOW_COMMAND, { label: currentWindowLabel() });
  }, []);
}

/** The route table, chosen on every render from the account state. */
export function AppRoutes() {
  useShowWindowOnce();
  const accountState = useAccountState();
  useAutomaticAccountChoice(accountState);
  const { isLoading, hasAccounts, activeAccount } = accountState;

  if (isLoading) {
    return <div className="flex h-full items-center justify-center">Loading...</div>;
  }

  if (!hasAccounts || !activeAccount) {
    return (
      <Routes>
        <Route path="/" element={<WelcomePage />} />
        <Route path="*" element={<Navigate to="/" replace />} />
      </Routes>
    );
  }

  const activeHome = `/dashboard/${activeAccount.id}`;
  return (
    <Routes>
      <Route path="/" element={<Navigate to={activeHome} replace />} />
      <Route path="/dashboard" element={<Navigate to={activeHome} replace />} />
      <Route path="/dashboard/:account" element={<DashboardLayout />}>
        <Route index element={<DashboardHome />} />
        {resourcePages.map(({ path, Page }) => (
          <Route key={path} path={path} element={<Page />} />
        ))}
        <Route path="settings" element={<SettingsPage />} />
      </Route>
      <Route path="*" element={<Navigate to={activeHome} replace />} />
    </Routes>
  );
}
