import { CircleAlertIcon, RefreshCwIcon } from "lucide-react";
import { Button } from "@/components/ui/Button";
import { Card, CardContent } from "@/components/ui/Card";
import { withLocalTimes } from "@/lib/failureText";
import { cn } from "@/lib/utils";

/** The host's message of a failure (it names the step and the cause), or "" when it has none. */
export function failureMessage(error: unknown): string {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === "string" ? withLocalTimes(message) : "";
}

/**
 * The one panel that stands for a list that failed to load, on every screen: a title naming
 * what failed, the host's message once, and Retry, which asks for the list again. Over rows
 * still shown from before, it is one line above them.
 */
export function ListFailure({
  what,
  error,
  onRetry,
  retrying,
  rowsKept = false,
}: {
  /** What failed to load, as the title names it ("webhook endpoints"). */
  what: string;
  error: unknown;
  onRetry: () => void;
  retrying: boolean;
  /** The rows read before stay shown below the panel. */
  rowsKept?: boolean;
}) {
  const message = failureMessage(error);
  return (
    <Card role="alert" aria-labelledby="list-failure-title" className={cn(rowsKept && "shrink-0 py-3 shadow-none")}>
      <CardContent
        className={cn(
          "flex items-center gap-3",
          rowsKept ? "flex-row text-left" : "flex-col py-10 text-center",
        )}
      >
        <CircleAlertIcon aria-hidden className={cn("shrink-0 text-destructive", rowsKept ? "size-5" : "size-8")} />
        <div className={cn("flex min-w-0 flex-col", rowsKept ? "flex-1 gap-0.5" : "items-center gap-3")}>
          <h2 id="list-failure-title" className={rowsKept ? "text-sm font-semibold" : "text-lg font-semibold"}>
            Failed to {rowsKept ? "refresh" : "load"} {what}
          </h2>
          <p className="max-w-prose text-sm break-words text-muted-foreground">{message || "No reason was given."}</p>
        </div>
        <Button variant="outline" size={rowsKept ? "sm" : "default"} disabled={retrying} onClick={onRetry}>
          <RefreshCwIcon className={cn(retrying && "animate-spin")} />
          Retry
        </Button>
      </CardContent>
    </Card>
  );
}
