import { ExternalLinkIcon } from "lucide-react";
import type { WebhookEndpointResponse } from "./webhookEndpointApi";
import { CodeValue, CopyableItem, DetailItem, RecordTimes } from "@/components/details/DetailItem";
import { DetailsDialogFrame } from "@/components/details/DetailsDialogFrame";
import { CopyButton } from "@/components/shared/CopyButton";
import { Badge } from "@/components/ui/Badge";
import { Button } from "@/components/ui/Button";
import { formatDateTime, formatRelativeTime } from "@/lib/dates";
import { externalHttpUrl, openExternalUrl } from "@/lib/externalLink";
import { algorithmLabel, subscriptionText } from "./webhookEndpointDisplay";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

function When({ text }: { text: string }) {
  return (
    <div>
      <div>{formatDateTime(text)}</div>
      <div className="text-xs text-muted-foreground">{formatRelativeTime(text)}</div>
    </div>
  );
}

export function WebhookEndpointDetailsDialog({ open, onClose, record: endpoint }: RecordDialogProps<WebhookEndpointResponse>) {
  if (!endpoint) return null;
  const subscriptions = endpoint.subscriptions ?? [];
  return (
    <DetailsDialogFrame open={open} onClose={onClose} noun="Webhook Endpoint">
      <DetailItem label="Endpoint URL">
        <CodeValue value={endpoint.url}>
          {endpoint.url !== "" && (
            <CopyButton value={endpoint.url} label="Copy URL" success="URL copied to clipboard" failure="Failed to copy URL" />
          )}
          {/* Only http(s) addresses leave the application, through the host's link opener. */}
          <Button
            variant="ghost"
            size="iconSm"
            aria-label="Open URL"
            disabled={!externalHttpUrl(endpoint.url)}
            onClick={() => openExternalUrl(endpoint.url)}
          >
            <ExternalLinkIcon />
          </Button>
        </CodeValue>
      </DetailItem>
      <CopyableItem label="Endpoint ID" value={endpoint.id} />
      <DetailItem label="Signature Algorithm">
        <Badge variant="secondary">{algorithmLabel(endpoint.signature_algorithm)}</Badge>
      </DetailItem>
      <DetailItem label="Event Subscriptions">
        {subscriptions.length > 0 ? (
          <div className="flex flex-wrap gap-1.5">
            {subscriptions.map((subscription, index) => (
              <Badge key={`${subscription}-${index}`} variant="outline">
                {subscriptionText(subscription)}
              </Badge>
            ))}
          </div>
        ) : (
          <span className="text-muted-foreground">No event subscriptions configured</span>
        )}
      </DetailItem>
      <RecordTimes record={endpoint} format={(time) => <When text={time} />} />
    </DetailsDialogFrame>
  );
}
