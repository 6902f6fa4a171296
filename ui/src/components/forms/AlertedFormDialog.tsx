import { CircleAlertIcon, LoaderCircleIcon } from "lucide-react";
import { useCallback, useState, type ReactNode } from "react";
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
 * A create or edit dialog: fixed header and footer, the failure alert above the scrolling form,
 * and a submit button that targets the form by id. Both buttons are disabled while running.
 */
export function AlertedFormDialog({
  open,
  onClose,
  title,
  subtitle,
  description,
  alert,
  running,
  formId,
  submitText,
  runningText,
  className,
  footerRule = false,
  children,
}: {
  open: boolean;
  onClose: () => void;
  title: string;
  subtitle?: ReactNode;
  description?: ReactNode;
  /** The dialog's failure alert; Cancel clears it and closes. */
  alert: { error: string | null; clear: () => void };
  running: boolean;
  formId: string;
  submitText: string;
  runningText: string;
  className?: string;
  footerRule?: boolean;
  children: ReactNode;
}) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className={cn("flex max-h-[80vh] flex-col", className)}>
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          {subtitle && <p className="text-sm text-muted-foreground">{subtitle}</p>}
          {description && <DialogDescription>{description}</DialogDescription>}
        </DialogHeader>
        <div className="-mx-6 min-h-0 flex-1 space-y-4 overflow-y-auto px-6 py-1">
          {alert.error && (
            <Alert variant="destructive">
              <CircleAlertIcon />
              <AlertDescription>{alert.error}</AlertDescription>
            </Alert>
          )}
          {children}
        </div>
        <DialogFooter className={footerRule ? "border-t pt-4" : undefined}>
          <Button
            type="button"
            variant="outline"
            disabled={running}
            onClick={() => {
              alert.clear();
              onClose();
            }}
          >
            Cancel
          </Button>
          <Button type="submit" form={formId} disabled={running}>
            {running && <LoaderCircleIcon className="animate-spin" />}
            {running ? runningText : submitText}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

/** The failure alert of a dialog: set by a failed attempt, cleared by the next one and by Cancel. */
export function useDialogAlert() {
  const [error, setError] = useState<string | null>(null);
  const clear = useCallback(() => setError(null), []);
  return { error, setError, clear };
}
