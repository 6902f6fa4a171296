import { ActivityIcon } from "lucide-react";
import { Badge } from "@/components/ui/Badge";

type Variant = "default" | "secondary" | "destructive";

const STATUSES: Record<string, { label: string; variant: Variant; tableClass?: string }> = {
  delivered: { label: "Delivered", variant: "default", tableClass: "bg-green-100 text-green-800 hover:bg-green-200" },
  delivering: { label: "Delivering", variant: "secondary" },
  failing: { label: "Failing", variant: "destructive" },
  failed: { label: "Failed", variant: "destructive" },
};

/** Delivery status, compared exactly; the table's badge is tinted and carries a pulse icon. */
export function DeliveryStatusBadge({ status, inTable }: { status: string; inTable: boolean }) {
  const known = STATUSES[status];
  return (
    <Badge
      variant={known?.variant ?? "secondary"}
      className={inTable ? known?.tableClass : undefined}
      data-status={known ? status : "other"}
    >
      {inTable && <ActivityIcon />}
      {known?.label ?? status}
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
