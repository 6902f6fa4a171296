import { CircleAlertIcon, RefreshCwIcon } from "lucide-react";
import type { ReactNode } from "react";
import { Alert, AlertDescription, AlertTitle } from "@/components/ui/Alert";
import { Button } from "@/components/ui/Button";

/** Message of a failed list fetch: the failure's own message, or the screen's fallback. */
export function listFailureMessage(error: unknown, fallback: string): string {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === "string" && message !== "" ? message : fallback;
}

/** Starts the whole interface afresh (every cached list and filter). */
export function reloadInterface(): void {
  window.location.reload();
}

/** The alert that replaces a list screen whose list failed, with an optional retry button. */
export function ListErrorAlert({
  title,
  message,
  retry,
}: {
  title?: string;
  message: string;
  retry?: { text: string; onClick: () => void; icon?: ReactNode };
}) {
  return (
    <Alert variant="destructive">
      <CircleAlertIcon />
      {title && <AlertTitle>{title}</AlertTitle>}
      <AlertDescription>
        <p>{message}</p>
        {retry && (
          <Button variant="outline" size="sm" className="mt-2" onClick={retry.onClick}>
            {retry.icon ?? <RefreshCwIcon />}
            {retry.text}
          </Button>
        )}
      </AlertDescription>
    </Alert>
  );
}
