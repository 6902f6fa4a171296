import { formatDate, formatDateTime, formatRelativeTime } from "@/lib/dates";

/** When a record last changed, in words, above the day it was created. */
export function ActivityCell({ created, updated }: { created: string; updated: string }) {
  return (
    <div className="space-y-0.5">
      <div className="text-sm" title={`Updated: ${formatDateTime(updated)}`}>
        {formatRelativeTime(updated)}
      </div>
      <div className="text-xs text-muted-foreground" title={`Created: ${formatDateTime(created)}`}>
        {formatDate(created)}
      </div>
    </div>
  );
}
