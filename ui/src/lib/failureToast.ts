import { toast } from "sonner";
import { failureDetail, isRecordGone } from "./failureText";

/**
 * The error toast of a failed change: the screen's title, and under it the failure's own text,
 * so the reason the service gave reaches the operator. Nothing is repeated when the title
 * already is that text. A deletion of a record the service no longer holds is no error: the
 * toast says the record is gone.
 */
export function toastFailure(title: string, failure: unknown): void {
  if (toastIfRecordGone(failure)) return;
  const detail = failureDetail(failure);
  toast.error(title, detail !== undefined && detail !== title ? { description: detail } : undefined);
}

/** Says so when a deletion found its record gone; whether it did. */
export function toastIfRecordGone(failure: unknown): boolean {
  if (!isRecordGone(failure)) return false;
  toast.info(failure.message);
  return true;
}
