import { ClockIcon } from "lucide-react";
import { withLocalTimes } from "@/lib/failureText";
import { useRateLimitNotice } from "@/stores/rateLimitHold";

/**
 * The window's status line while the service's rate limit holds the account's requests back: why
 * names and rows wait, and until when. The region stays in place, empty, so that a screen reader
 * hears each new notice.
 */
export function RateLimitStatus({ accountId }: { accountId: string }) {
  const notice = useRateLimitNotice(accountId);
  return (
    <div role="status" aria-label="Service status" className="shrink-0">
      {notice !== undefined && (
        <p className="mx-4 mt-4 flex items-center gap-2 rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
          <ClockIcon aria-hidden className="size-4 shrink-0 text-amber-600" />
          {withLocalTimes(notice)}
        </p>
      )}
    </div>
  );
}
