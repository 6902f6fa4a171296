import { CircleAlertIcon, LoaderCircleIcon } from "lucide-react";
import type { ReactNode } from "react";
import { Alert, AlertDescription } from "@/components/ui/alert";
import { Button } from "@/components/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/components/ui/dialog";
import { cn } from "@/lib/utils";

/**
 * A create or edit dialog around a form that lives in its scrolling body: the failure alert
 * above the form, and a footer whose submit button submits the form through its element id.
 */
export function FormDialogFrame({
  open,
  onClose,
  onCancel,
  title,
  description,
  error,
  formId,
  busy,
  submitText,
  busyText,
  className,
  footerClassName,
  children,
}: {
  open: boolean;
  /** Closing by Escape, the corner button or a click outside. */
  onClose: () => void;
  onCancel: () => void;
  title: string;
  description: ReactNode;
  error?: string | null;
  formId: string;
  busy: boolean;
  submitText: string;
  busyText: string;
  /** Width of the dialog. */
  className: string;
  footerClassName?: string;
  children: ReactNode;
}) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className={cn("flex max-h-[80vh] flex-col", className)}>
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        <div className="-mx-6 flex-1 space-y-4 overflow-y-auto px-6 py-1">
          {error && (
            <Alert variant="destructive">
              <CircleAlertIcon />
              <AlertDescription>{error}</AlertDescription>
            </Alert>
          )}
          {children}
        </div>
        <DialogFooter className={footerClassName}>
          <Button type="button" variant="outline" disabled={busy} onClick={onCancel}>
            Cancel
          </Button>
          <Button type="submit" form={formId} disabled={busy}>
            {busy && <LoaderCircleIcon className="animate-spin" />}
            {busy ? busyText : submitText}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
