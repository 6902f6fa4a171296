import { TriangleAlertIcon } from "lucide-react";
import type { WebhookEventResponse } from "./webhookEventApi";
import type { RecordDialogProps } from "@/components/shared/recordDialog";
import { Isolated } from "@/components/shared/Isolated";
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "@/components/ui/AlertDialog";
import { subscriptionText } from "@/features/webhook-endpoints";

/** A plain confirmation; a click outside does not close it, Cancel and Escape always do. */
export function DeleteWebhookEventDialog({
  open,
  onClose,
  record: event,
  deleting,
  onConfirm,
}: RecordDialogProps<WebhookEventResponse> & {
  deleting: boolean;
  onConfirm: (event: WebhookEventResponse) => void;
}) {
  if (!event) return null;
  return (
    <AlertDialog open={open} onOpenChange={(next) => !next && onClose()}>
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle className="flex items-center gap-2">
            <TriangleAlertIcon className="size-5 text-destructive" />
            Delete Webhook Event
          </AlertDialogTitle>
          <AlertDialogDescription asChild>
            <div>
              <p>Are you sure you want to delete this webhook event? This action cannot be undone.</p>
              <br />
              <p>
                <strong>Event:</strong> <Isolated>{subscriptionText(event.event)}</Isolated>
                <br />
                <strong>ID:</strong> <Isolated>{event.id}</Isolated>
              </p>
            </div>
          </AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel>Cancel</AlertDialogCancel>
          <AlertDialogAction
            className="bg-destructive text-white hover:bg-destructive/90"
            disabled={deleting}
            onClick={(click) => {
              click.preventDefault();
              onConfirm(event);
            }}
          >
            {deleting ? "Deleting..." : "Delete Event"}
          </AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
