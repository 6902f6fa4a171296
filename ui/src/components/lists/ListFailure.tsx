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
 * what failed, the host's message once, and Retry, which asks for the list again.
 */
export function ListFailure({
  what,
  error,
  onRetry,
  retrying,
}: {
  /** What failed to load, as the title names it ("webhook endpoints"). */
  what: string;
  error: unknown;
  onRetry: () => void;
  retrying: boolean;
}) {
  const message = failureMessage(error);
  return (
    <Card role="alert" aria-labelledby="list-failure-title">
      <CardContent className="flex flex-col items-center gap-3 py-10 text-center">
        <CircleAlertIcon aria-hidden className="size-8 text-destructive" />
        <h2 id="list-failure-title" className="text-lg font-semibold">
          Failed to load {what}
        </h2>
        <p className="max-w-prose text-sm break-words text-muted-foreground">{message || "No reason was given."}</p>
        <Button variant="outline" disabled={retrying} onClick={onRetry}>
          <RefreshCwIcon className={cn(retrying && "animate-spin")} />
          Retry
        </Button>
      </CardContent>
    </Card>
  );
}
