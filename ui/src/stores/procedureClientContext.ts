import { createContext, useContext } from "react";
import type { QueryClient } from "@tanstack/react-query";
import type { ProcedureClient } from "@/rpc/client";

export interface ProcedureContextValue {
  client: ProcedureClient;
  queryClient: QueryClient;
}

export const ProcedureContext = createContext<ProcedureContextValue | null>(null);

export function useProcedureClient(): ProcedureClient {
  const value = useContext(ProcedureContext);
  if (!value) throw new Error("useProcedureClient needs AppProviders");
  return value.client;
}
