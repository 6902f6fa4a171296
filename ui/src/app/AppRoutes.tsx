import { Suspense, useEffect, type ReactNode } from "react";
import { Navigate, Route, Routes } from "react-router";
import { invoke, currentWindowLabel } from "@/bridge/shell";
import { resourcePages } from "@/app/resourcePages";
import { useAccountState } from "@/stores/accounts";
import { lazyScreen } from "./lazyScreen";
import { ScreenErrorBoundary } from "./ScreenErrorBoundary";
import { useAutomaticAccountChoice } from "./useAutomaticAccountChoice";

export const SHOW_WINDOW_COMMAND = "plugin:window|show";

const WelcomePage = lazyScreen(() => import("@/features/welcome/WelcomePage"), (m) => m.WelcomePage);
const DashboardLayout = lazyScreen(() => import("@/features/dashboard/DashboardLayout"), (m) => m.DashboardLayout);
const DashboardHome = lazyScreen(() => import("@/features/dashboard/DashboardHome"), (m) => m.DashboardHome);
const SettingsPage = lazyScreen(() => import("@/features/settings/SettingsPage"), (m) => m.SettingsPage);

/**
 * Fetches the code of the screens the start can lead to while the accounts are read, so that the
 * first screen is drawn as soon as they are.
 */
export function preloadFirstScreens(): void {
  for (const screen of [WelcomePage, DashboardLayout, DashboardHome]) void screen.preload();
}

/** Fetches every screen's code, so that none waits for it when first shown. */
export function preloadScreens(): void {
  for (const screen of [WelcomePage, DashboardLayout, DashboardHome, SettingsPage, ...resourcePages.map(({ Page }) => Page)]) {
    void screen.preload();
  }
}

// Once per page load, on the first drawing: the host shows the window before the page draws, so
// this presents a window already shown.
function useShowWindowOnce(): void {
  useEffect(() => {
    void invoke(SHOW_WINDOW_COMMAND, { label: currentWindowLabel() });
  }, []);
}

/**
 * A screen below the sidebar, fenced on its own. Keyed by its name: the boundary of the screen
 * left is not kept, with its failure, for the screen entered.
 */
function dashboardScreen(screen: string, page: ReactNode) {
  return (
    <ScreenErrorBoundary key={screen} screen={screen} withHeader>
      {page}
    </ScreenErrorBoundary>
  );
}

/** The route table, chosen on every render from the account state. */
export function AppRoutes() {
  useShowWindowOnce();
  const accountState = useAccountState();
  useAutomaticAccountChoice(accountState);
  const { isLoading, hasAccounts, activeAccount } = accountState;

  // Nothing until the accounts are read: the first screen then comes in place of a placeholder.
  if (isLoading) return null;

  if (!hasAccounts || !activeAccount) {
    return (
      <Suspense fallback={null}>
        <Routes>
          <Route
            path="/"
            element={
              <ScreenErrorBoundary screen="Welcome">
                <WelcomePage />
              </ScreenErrorBoundary>
            }
          />
          <Route path="*" element={<Navigate to="/" replace />} />
        </Routes>
      </Suspense>
    );
  }

  const activeHome = `/dashboard/${activeAccount.id}`;
  return (
    <Suspense fallback={null}>
      <Routes>
        <Route path="/" element={<Navigate to={activeHome} replace />} />
        <Route path="/dashboard" element={<Navigate to={activeHome} replace />} />
        <Route
          path="/dashboard/:account"
          element={
            <ScreenErrorBoundary screen="Dashboard">
              <DashboardLayout />
            </ScreenErrorBoundary>
          }
        >
          <Route index element={dashboardScreen("Dashboard", <DashboardHome />)} />
          {resourcePages.map(({ path, title, Page }) => (
            <Route key={path} path={path} element={dashboardScreen(title, <Page />)} />
          ))}
          <Route path="settings" element={dashboardScreen("Settings", <SettingsPage />)} />
        </Route>
        <Route path="*" element={<Navigate to={activeHome} replace />} />
      </Routes>
    </Suspense>
  );
}
