import { emit } from "@/bridge/shell";
import type { ProcedureTransport } from "./client";

export const shellTransport: ProcedureTransport = { emit };
