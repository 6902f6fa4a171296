import type { ReactNode } from "react";
import { Button } from "@/components/ui/Button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/components/ui/Dialog";
import type { DialogProps } from "@/components/shared/recordDialog";
import { cn } from "@/lib/utils";

/**
 * A read-only details dialog of one record: 80% of the window high at most, a scrolling body and
 * one Close button, titled after the kind of record.
 */
export function DetailsDialogFrame({
  open,
  onClose,
  noun,
  about = noun.toLowerCase(),
  className = "sm:max-w-4xl",
  children,
}: DialogProps & {
  /** The kind of record as a title names it: "Webhook Event". */
  noun: string;
  /** What the description calls the record; the noun unless given. */
  about?: string;
  /** Width of the dialog; 56rem at most unless given. */
  className?: string;
  children: ReactNode;
}) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className={cn("flex max-h-[80vh] flex-col", className)}>
        <DialogHeader>
          <DialogTitle>{`${noun} Details`}</DialogTitle>
          <DialogDescription>{`View detailed information about this ${about}.`}</DialogDescription>
        </DialogHeader>
        <div className="-mx-6 min-h-0 flex-1 space-y-5 overflow-y-auto px-6 py-1">{children}</div>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Close
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
