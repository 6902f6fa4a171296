import { Suspense, useEffect } from "react";
import { Navigate, Outlet, useParams } from "react-router";
import { AppSidebar } from "./AppSidebar";
import { RateLimitStatus } from "./RateLimitStatus";
import { Sidebar, SidebarContent, SidebarGroup, SidebarGroupLabel, SidebarHeader, SidebarInset, SidebarRail } from "@/components/sidebar/Sidebar";
import { SidebarProvider } from "@/components/sidebar/SidebarProvider";
import { Skeleton } from "@/components/ui/Skeleton";
import { StoreNotice } from "@/features/accounts";
import { useAccountState } from "@/stores/accounts";
import { useUiStore } from "@/stores/uiStore";

const LICENSING_ITEM_COUNT = 5;

function LayoutSkeleton() {
  return (
    <SidebarProvider>
      <Sidebar>
        <SidebarHeader className="pt-8">
          <Skeleton className="h-12 w-full" />
        </SidebarHeader>
        <SidebarContent>
          <SidebarGroup>
            <SidebarGroupLabel>Licensing</SidebarGroupLabel>
            <div className="flex flex-col gap-1">
              {Array.from({ length: LICENSING_ITEM_COUNT }, (_, index) => (
                <Skeleton key={index} className="h-8 w-full" />
              ))}
            </div>
          </SidebarGroup>
        </SidebarContent>
        <SidebarRail />
      </Sidebar>
      <SidebarInset>
        <div className="flex flex-col gap-4 p-4">
          <Skeleton className="h-8 w-full" />
          <Skeleton className="h-64 w-full" />
        </div>
      </SidebarInset>
    </SidebarProvider>
  );
}

/** Screen state belongs to the active account: another one's screens start afresh. */
function useScreenStateOf(accountId: string | undefined) {
  const enterAccount = useUiStore((state) => state.enterAccount);
  useEffect(() => enterAccount(accountId), [enterAccount, accountId]);
}

/** The guard of every screen below an account, then the sidebar beside the screen. */
export function DashboardLayout() {
  const { account } = useParams();
  const { isLoading, accounts, activeAccount } = useAccountState();
  useScreenStateOf(activeAccount?.id);

  if (isLoading) return <LayoutSkeleton />;
  if (accounts.length === 0) return <Navigate to="/" replace />;
  if (!accounts.some((record) => record.id === account)) return <Navigate to="/" replace />;
  if (!activeAccount) return <LayoutSkeleton />;

  return (
    <SidebarProvider className="h-full">
      <AppSidebar />
      <SidebarInset>
        <RateLimitStatus accountId={activeAccount.id} />
        <div className="flex min-h-0 flex-1 flex-col gap-4 p-4">
          <StoreNotice className="shrink-0" />
          {/* Keyed by the account, so a screen's own state (a typed filter, a toggle) goes too; a
              screen whose code is still on its way keeps the sidebar in place. */}
          <Suspense>
            <Outlet key={activeAccount.id} />
          </Suspense>
        </div>
      </SidebarInset>
    </SidebarProvider>
  );
}
