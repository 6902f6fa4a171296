import type { MachineResponse } from "./machineApi";
import { useRowActions, type RowActionTexts } from "@/components/lists/useRowActions";
import { machineStore } from "./machineStore";

const MACHINE_ACTIONS = {
  deactivate: { success: "Machine deactivated successfully", failure: "Failed to deactivate machine" },
} satisfies Record<string, RowActionTexts<MachineResponse>>;

/** The machine changes of a row that report in toasts: deactivation, once confirmed. */
export function useMachineRowActions() {
  return useRowActions(machineStore, MACHINE_ACTIONS);
}
