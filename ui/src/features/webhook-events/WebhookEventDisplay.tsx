import { ActivityIcon } from "lucide-react";
import { Badge } from "@/components/ui/Badge";
import { findTerm, termLabel, type Term } from "@/lib/vocabulary";

type Variant = "default" | "secondary" | "destructive";

const STATUSES: readonly (Term & { variant: Variant; tableClass?: string })[] = [
  { value: "delivered", label: "Delivered", variant: "default", tableClass: "bg-green-100 text-green-800 hover:bg-green-200" },
  { value: "delivering", label: "Delivering", variant: "secondary" },
  { value: "failing", label: "Failing", variant: "destructive" },
  { value: "failed", label: "Failed", variant: "destructive" },
];

/** Delivery status in any spelling; the table's badge is tinted and carries a pulse icon. */
export function DeliveryStatusBadge({ status, inTable }: { status: string; inTable: boolean }) {
  const known = findTerm(STATUSES, status);
  return (
    <Badge
      variant={known?.variant ?? "secondary"}
      className={inTable ? known?.tableClass : undefined}
      data-status={known ? known.value : "other"}
    >
      {inTable && <ActivityIcon />}
      {termLabel(STATUSES, status)}
    </Badge>
  );
}

/** "—" for no code; a 2xx code in a default badge, any other in a destructive one. */
export function ResponseCode({ code }: { code: number | null }) {
  if (!code) return <span className="text-muted-foreground">—</span>;
  return <Badge variant={code >= 200 && code <= 299 ? "default" : "destructive"}>{code}</Badge>;
}

export function isRetryable(status: string): boolean {
  return status === "failed" || status === "failing";
}
