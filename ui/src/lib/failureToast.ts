import { toast } from "sonner";
import { failureDetail } from "./failureText";

/**
 * The error toast of a failed change: the screen's title, and under it the failure's own text,
 * so the reason the service gave reaches the operator. Nothing is repeated when the title
 * already is that text.
 */
export function toastFailure(title: string, failure: unknown): void {
  const detail = failureDetail(failure);
  toast.error(title, detail !== undefined && detail !== title ? { description: detail } : undefined);
}
