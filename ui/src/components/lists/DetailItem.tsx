import type { ReactNode } from "react";

/** One value of a details dialog under its small upper-case label. */
export function DetailItem({ label, aside, children }: { label: string; aside?: ReactNode; children: ReactNode }) {
  return (
    <div className="space-y-1.5">
      <div className="flex items-center justify-between">
        <div className="text-xs font-medium tracking-wide text-muted-foreground uppercase">{label}</div>
        {aside}
      </div>
      <div className="text-sm">{children}</div>
    </div>
  );
}

/** An identifier or code in a monospace box that wraps anywhere. */
export function Chip({ children }: { children: ReactNode }) {
  return <code className="rounded bg-muted px-2 py-1 font-mono text-xs break-all">{children}</code>;
}
