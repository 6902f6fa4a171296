import { useCallback, useEffect, useRef, useState } from "react";
import { toast } from "sonner";
import { writeClipboard } from "@/lib/clipboard";

export const COPIED_FEEDBACK_MS = 2000;

export interface CopyTexts {
  /** Toast after the clipboard accepted the text; none when omitted. */
  success?: string;
  /** Error toast when the clipboard refused; when omitted the failure goes to the console. */
  failure?: string;
  /** Console text for failures without a toast. */
  consoleFailure?: string;
}

/**
 * A copy action: success is reported only once the clipboard has accepted the text. The copied
 * flag stays true for two seconds after a success.
 */
export function useCopyAction(texts: CopyTexts) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const copy = useCallback(
    async (text: string): Promise<boolean> => {
      try {
        await writeClipboard(text);
      } catch (error) {
        if (texts.failure) toast.error(texts.failure);
        else console.error(texts.consoleFailure ?? "Failed to copy:", error);
        return false;
      }
      if (texts.success) toast.success(texts.success);
      setCopied(true);
      clearTimeout(timer.current);
      timer.current = setTimeout(() => setCopied(false), COPIED_FEEDBACK_MS);
      return true;
    },
    [texts.success, texts.failure, texts.consoleFailure],
  );

  return { copied, copy };
}
