import { useRef, useState } from "react";
import { toast } from "sonner";
import type { LicenseResponse } from "./licenseApi";
import { actionFailureText } from "@/lib/failureText";
import { toastFailure } from "@/lib/failureToast";
import { licenseStore } from "./licenseStore";

export type RowActionName = "suspend" | "reinstate" | "renew";

const ROW_ACTIONS: Record<RowActionName, { success: string; consoleText: string; fallback: string }> = {
  suspend: {
    success: "License suspended successfully",
    consoleText: "Suspend license error:",
    fallback: "Failed to suspend license",
  },
  reinstate: {
    success: "License reinstated successfully",
    consoleText: "Reinstate license error:",
    fallback: "Failed to reinstate license",
  },
  renew: {
    success: "License renewed successfully",
    consoleText: "Renew license error:",
    fallback: "Failed to renew license",
  },
};

/**
 * Suspend, reinstate and renew from the row menu, without confirmation. The id of the license
 * whose action runs is kept so its menu items stay disabled until the action settles.
 */
export function useLicenseRowActions() {
  const changes = {
    suspend: licenseStore.useChange<string, LicenseResponse>("suspend"),
    reinstate: licenseStore.useChange<string, LicenseResponse>("reinstate"),
    renew: licenseStore.useChange<string, LicenseResponse>("renew"),
  };
  const [running, setRunning] = useState<ReadonlySet<string>>(new Set());
  // Read synchronously, so a second click before the next drawing is refused too.
  const runningNow = useRef(new Set<string>());

  const run = async (name: RowActionName, license: LicenseResponse, done: () => void) => {
    if (runningNow.current.has(license.id)) return;
    const texts = ROW_ACTIONS[name];
    runningNow.current.add(license.id);
    setRunning(new Set(runningNow.current));
    try {
      await changes[name].mutateAsync(license.id);
      toast.success(texts.success);
    } catch (failure) {
      console.error(texts.consoleText, failure);
      toastFailure(actionFailureText(failure, texts.fallback), failure);
    } finally {
      runningNow.current.delete(license.id);
      setRunning(new Set(runningNow.current));
      done();
    }
  };

  return { run, isRunning: (id: string) => running.has(id) };
}
