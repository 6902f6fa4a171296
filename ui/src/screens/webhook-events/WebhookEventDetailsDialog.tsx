import type { JsonValue } from "@/api/common";
import type { WebhookEventResponse } from "@/api/webhook_events";
import { CodeValue, DetailItem, DetailPair } from "@/components/details/DetailItem";
import { DetailsDialogFrame } from "@/components/details/DetailsDialogFrame";
import { CopyButton } from "@/components/shared/CopyButton";
import { formatMediumDateMediumTime } from "@/lib/dates";
import { JsonTextView, JsonTree } from "./JsonTree";
import { DeliveryStatusBadge, ResponseCode } from "./eventDisplay";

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

export function WebhookEventDetailsDialog({
  open,
  onClose,
  event,
}: {
  open: boolean;
  onClose: () => void;
  event: WebhookEventResponse | undefined;
}) {
  if (!event) return null;
  return (
    <DetailsDialogFrame
      open={open}
      onClose={onClose}
      title="Webhook Event Details"
      description="View detailed information about this webhook event."
    >
      <DetailItem caption="Event ID">
        <CodeValue value={event.id}>
          <CopyButton value={event.id} label="Copy Event ID" success="Event ID copied to clipboard" failure="Failed to copy Event ID" />
        </CodeValue>
      </DetailItem>
      <DetailPair>
        <DetailItem caption="Event Type">
          <span className="font-medium">{event.event}</span>
        </DetailItem>
        <DetailItem caption="Status">
          <DeliveryStatusBadge status={event.status} inTable={false} />
        </DetailItem>
      </DetailPair>
      <DetailItem caption="Endpoint">
        <span className="break-all">{event.endpoint}</span>
      </DetailItem>
      <DetailPair>
        <DetailItem caption="Created">{formatMediumDateMediumTime(event.created)}</DetailItem>
        <DetailItem caption="Updated">{formatMediumDateMediumTime(event.updated)}</DetailItem>
      </DetailPair>
      <DetailItem caption="Response Code">
        <ResponseCode code={event.last_response_code} />
      </DetailItem>
      {event.last_response_body ? (
        <DetailItem caption="Response Body">
          <Boxed>
            <JsonTextView text={event.last_response_body} />
          </Boxed>
        </DetailItem>
      ) : null}
      <DetailItem caption="Event Payload">
        <Boxed>
          <Payload payload={event.payload} />
        </Boxed>
      </DetailItem>
    </DetailsDialogFrame>
  );
}
