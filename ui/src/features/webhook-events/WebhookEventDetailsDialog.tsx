import type { JsonValue } from "@/api/common";
import type { WebhookEventResponse } from "./webhookEventApi";
import { CopyableItem, DetailItem, DetailPair, RecordTimes } from "@/components/details/DetailItem";
import { DetailsDialogFrame } from "@/components/details/DetailsDialogFrame";
import { formatDateTime } from "@/lib/dates";
import { JsonTextView, JsonTree } from "./JsonTree";
import { subscriptionText } from "@/features/webhook-endpoints";
import { DeliveryStatusBadge, ResponseCode } from "./WebhookEventDisplay";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

function Boxed({ children }: { children: React.ReactNode }) {
  return <div className="max-h-80 overflow-auto rounded-md border bg-muted/50 p-3">{children}</div>;
}

function Payload({ payload }: { payload: JsonValue }) {
  if (payload === null || payload === "" || payload === 0 || payload === false) {
    return <span className="text-muted-foreground">No payload data</span>;
  }
  if (typeof payload === "string") return <JsonTextView text={payload} />;
  if (typeof payload === "object") return <JsonTree value={payload} />;
  return <pre className="font-mono text-xs">{String(payload)}</pre>;
}

export function WebhookEventDetailsDialog({ open, onClose, record: event }: RecordDialogProps<WebhookEventResponse>) {
  if (!event) return null;
  return (
    <DetailsDialogFrame open={open} onClose={onClose} noun="Webhook Event">
      <CopyableItem label="Event ID" value={event.id} />
      <DetailPair>
        <DetailItem label="Event Type">
          <span className="font-medium">{subscriptionText(event.event)}</span>
        </DetailItem>
        <DetailItem label="Status">
          <DeliveryStatusBadge status={event.status} inTable={false} />
        </DetailItem>
      </DetailPair>
      <DetailItem label="Endpoint">
        <span className="break-all">{event.endpoint}</span>
      </DetailItem>
      <RecordTimes record={event} format={formatDateTime} updatedLabel="Updated" />
      <DetailItem label="Response Code">
        <ResponseCode code={event.last_response_code} />
      </DetailItem>
      {event.last_response_body ? (
        <DetailItem label="Response Body">
          <Boxed>
            <JsonTextView text={event.last_response_body} />
          </Boxed>
        </DetailItem>
      ) : null}
      <DetailItem label="Event Payload">
        <Boxed>
          <Payload payload={event.payload} />
        </Boxed>
      </DetailItem>
    </DetailsDialogFrame>
  );
}
