import { CircleAlertIcon, LoaderCircleIcon } from "lucide-react";
import type { ReactNode } from "react";
import { toast } from "sonner";
import { toastIfRecordGone } from "@/lib/failureToast";
import { useDialogAlert } from "@/components/forms/FormDialog";
import { Alert, AlertDescription } from "@/components/ui/Alert";
import { Button } from "@/components/ui/Button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/components/ui/Dialog";

/**
 * A plain confirmation of one change: a failure shows in the dialog's alert and keeps it open, a
 * success shows its toast and closes it. It cannot be closed while the change runs.
 */
export function ChangeConfirmDialog({
  open,
  onClose,
  title,
  titleIcon,
  description,
  className,
  confirm,
  running,
  run,
  successText,
  failureText,
  children,
}: {
  open: boolean;
  onClose: () => void;
  title: string;
  titleIcon?: ReactNode;
  description?: ReactNode;
  className?: string;
  /** The confirm button; the icon shows while idle, a spinner while running. */
  confirm: { text: string; runningText: string; icon?: ReactNode; destructive?: boolean };
  running: boolean;
  run: () => Promise<unknown>;
  successText: ReactNode;
  failureText: (failure: unknown) => string;
  children: ReactNode;
}) {
  const alert = useDialogAlert();

  const close = () => {
    alert.clear();
    onClose();
  };

  const onConfirm = async () => {
    alert.clear();
    try {
      await run();
    } catch (failure) {
      if (toastIfRecordGone(failure)) close();
      else alert.setError(failureText(failure));
      return;
    }
    toast.success(successText);
    close();
  };

  return (
    <Dialog open={open} onOpenChange={(next) => !next && !running && close()}>
      <DialogContent className={className}>
        <DialogHeader>
          <DialogTitle className={titleIcon ? "flex items-center gap-2" : undefined}>
            {titleIcon}
            {title}
          </DialogTitle>
          {description && <DialogDescription>{description}</DialogDescription>}
        </DialogHeader>
        {alert.error && (
          <Alert variant="destructive">
            <CircleAlertIcon />
            <AlertDescription>{alert.error}</AlertDescription>
          </Alert>
        )}
        {children}
        <DialogFooter>
          <Button variant="outline" disabled={running} onClick={close}>
            Cancel
          </Button>
          <Button variant={confirm.destructive ? "destructive" : "default"} disabled={running} onClick={() => void onConfirm()}>
            {running ? <LoaderCircleIcon className="animate-spin" /> : confirm.icon}
            {running ? confirm.runningText : confirm.text}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
