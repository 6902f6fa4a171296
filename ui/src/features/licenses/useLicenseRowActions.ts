import type { LicenseResponse } from "./licenseApi";
import { useRowActions, type RowActionTexts } from "@/components/lists/useRowActions";
import { licenseStore } from "./licenseStore";

const LICENSE_ACTIONS = {
  suspend: {
    success: "License suspended successfully",
    consoleText: "Suspend license error:",
    failure: "Failed to suspend license",
    titledByFailure: true,
  },
  reinstate: {
    success: "License reinstated successfully",
    consoleText: "Reinstate license error:",
    failure: "Failed to reinstate license",
    titledByFailure: true,
  },
  renew: {
    success: "License renewed successfully",
    consoleText: "Renew license error:",
    failure: "Failed to renew license",
    titledByFailure: true,
  },
  revoke: {
    success: "License revoked successfully",
    consoleText: "Revoke license error:",
    failure: "Failed to revoke license",
    titledByFailure: true,
  },
  delete: { success: "License deleted successfully", failure: "Failed to delete license" },
} satisfies Record<string, RowActionTexts<LicenseResponse>>;

export type RowActionName = keyof typeof LICENSE_ACTIONS;

/**
 * The license changes of a row: suspend, reinstate and renew from its menu without confirmation
 * (its items stay disabled until the change settles), revoke and delete once confirmed.
 */
export function useLicenseRowActions() {
  return useRowActions(licenseStore, LICENSE_ACTIONS);
}
