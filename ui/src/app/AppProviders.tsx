import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { useMemo, type ReactNode } from "react";
import { Toaster } from "sonner";
import type { ProcedureClient } from "@/rpc/client";
import { LoadedListsProvider } from "@/stores/LoadedLists";
import { ProcedureContext } from "@/stores/procedureClientContext";
import { UiStoreProvider } from "@/stores/uiStore";

/** The provider stack around every screen, with the toast area drawn above the screens. */
export function AppProviders({
  client,
  queryClient,
  children,
}: {
  client: ProcedureClient;
  queryClient: QueryClient;
  children: ReactNode;
}) {
  const procedure = useMemo(() => ({ client, queryClient }), [client, queryClient]);
  return (
    <UiStoreProvider>
      <QueryClientProvider client={queryClient}>
        <ProcedureContext.Provider value={procedure}>
          <LoadedListsProvider>{children}</LoadedListsProvider>
          <Toaster
            position="bottom-right"
            visibleToasts={3}
            duration={4000}
            gap={14}
            offset={24}
            theme="system"
            style={
              {
                "--normal-bg": "var(--popover)",
                "--normal-text": "var(--popover-foreground)",
                "--normal-border": "var(--border)",
                "--width": "356px",
              } as React.CSSProperties
            }
          />
        </ProcedureContext.Provider>
      </QueryClientProvider>
    </UiStoreProvider>
  );
}
