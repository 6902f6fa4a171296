import type { ReactNode } from "react";
import { cn } from "@/lib/utils";

/** One item of a details dialog: a small-caps caption over its value. */
export function DetailItem({ caption, children, className }: { caption: string; children: ReactNode; className?: string }) {
  return (
    <div className={cn("space-y-1.5", className)}>
      <div className="text-xs font-medium tracking-wide text-muted-foreground uppercase">{caption}</div>
      <div className="text-sm">{children}</div>
    </div>
  );
}

/** An identifier in a code box, wrapping anywhere, with controls (copy, open) beside it. */
export function CodeValue({ value, children }: { value: string; children?: ReactNode }) {
  return (
    <div className="flex items-start gap-2">
      <code className="flex-1 rounded-md bg-muted px-2 py-1.5 font-mono text-xs break-all">{value}</code>
      {children}
    </div>
  );
}

/** Two items side by side. */
export function DetailPair({ children }: { children: ReactNode }) {
  return <div className="grid grid-cols-2 gap-4">{children}</div>;
}

export const NONE = "—";
