import type { ReactNode } from "react";
import { CopyButton } from "@/components/shared/CopyButton";
import type { CopyTexts } from "@/components/shared/useCopyAction";

/** One value of a details dialog under its small upper-case label, with an optional control at the label's right. */
export function DetailItem({ label, aside, children }: { label: string; aside?: ReactNode; children: ReactNode }) {
  return (
    <div className="min-w-0 space-y-1.5">
      <div className="flex items-center justify-between">
        <div className="text-xs font-medium tracking-wide text-muted-foreground uppercase">{label}</div>
        {aside}
      </div>
      {/* A long name wraps anywhere rather than widen the dialog. */}
      <div className="text-sm [overflow-wrap:anywhere]">{children}</div>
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

/**
 * A labelled value in a code box with its copy button. Unless given, the copy texts are named
 * after the label: "Copy <label>", "<label> copied to clipboard", "Failed to copy <label>".
 */
export function CopyableItem({
  label,
  value,
  texts,
}: {
  label: string;
  value: string;
  texts?: { button: string } & CopyTexts;
}) {
  const { button, ...notices } = texts ?? {
    button: `Copy ${label}`,
    success: `${label} copied to clipboard`,
    failure: `Failed to copy ${label}`,
  };
  return (
    <DetailItem label={label}>
      <CodeValue value={value}>
        <CopyButton value={value} label={button} {...notices} />
      </CodeValue>
    </DetailItem>
  );
}

/** Two items side by side. */
export function DetailPair({ children }: { children: ReactNode }) {
  return <div className="grid grid-cols-2 gap-4">{children}</div>;
}

export const NONE = "—";

/** When the record was created and last changed, side by side, each written by `format`. */
export function RecordTimes({
  record,
  format,
  updatedLabel = "Last Updated",
}: {
  record: { created: string; updated: string };
  format: (time: string) => ReactNode;
  updatedLabel?: string;
}) {
  return (
    <DetailPair>
      <DetailItem label="Created">{format(record.created)}</DetailItem>
      <DetailItem label={updatedLabel}>{format(record.updated)}</DetailItem>
    </DetailPair>
  );
}
