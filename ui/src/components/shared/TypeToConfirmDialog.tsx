import { LoaderCircleIcon, TriangleAlertIcon } from "lucide-react";
import { useState, type ReactNode } from "react";
import { toast } from "sonner";
import { Button } from "@/components/ui/Button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
} from "@/components/ui/Dialog";
import { Input } from "@/components/ui/Input";
import { Isolated } from "./Isolated";
import { exceptionFailureText, isRecordGone } from "@/lib/failureText";
import { toastFailure } from "@/lib/failureToast";

export interface ConfirmFact {
  label: string;
  value: ReactNode;
  /** Identifiers and keys: monospace, wrapping anywhere. */
  mono?: boolean;
}

export interface TypeToConfirmTexts {
  title: string;
  description: ReactNode;
  warning: ReactNode;
  /** The warning panel's colour; amber when omitted. */
  warningTone?: "amber" | "destructive";
  /** Ending of the prompt "Type <target> ...". */
  promptEnding: string;
  placeholder: string;
  confirmText: string;
  runningText: string;
}

/**
 * The confirm button is enabled only for an exact match, surrounding white space ignored, and
 * never for nothing typed (a blank target cannot be confirmed by typing blanks).
 */
export function confirmationMatches(typed: string, target: string): boolean {
  return typed.trim() !== "" && typed.trim() === target.trim();
}

/** The target to type: the given text, or the fallback (an id) when the text is blank. */
export function confirmationTarget(text: string | null | undefined, fallback: string): string {
  return text && text.trim() !== "" ? text : fallback;
}

/**
 * The usual `onConfirm`: run the change, then the success toast (when the instance has one) or
 * the failure text of the instance's rule as an error toast over the failure's own text.
 * Resolves whether to close: also when a deletion finds the record gone.
 */
export async function confirmWithToasts(
  run: () => Promise<unknown>,
  successText: string | undefined,
  failureText: (failure: unknown) => string,
): Promise<boolean> {
  try {
    await run();
  } catch (failure) {
    toastFailure(failureText(failure), failure);
    // A record the service no longer holds is what a deletion asked for.
    return isRecordGone(failure);
  }
  if (successText) toast.success(successText);
  return true;
}

/** The texts of a typed deletion, from the name of what is deleted as a title names it ("Webhook Endpoint"). */
/** What a deletion shows of a named record: its name, the facts given, then its id. */
export function namedRecordFacts(noun: string, record: { name: string; id: string }, between: ConfirmFact[] = []): ConfirmFact[] {
  return [{ label: `${noun} Name`, value: record.name }, ...between, { label: `${noun} ID`, value: record.id, mono: true }];
}

export function deletionTexts(noun: string, warning: ReactNode, placeholder: string): TypeToConfirmTexts {
  return {
    title: `Delete ${noun}`,
    description: `This action will permanently delete the ${noun.toLowerCase()} and cannot be undone.`,
    warning,
    promptEnding: "to confirm deletion",
    placeholder,
    confirmText: `Yes, Delete ${noun}`,
    runningText: `Deleting ${noun}...`,
  };
}

/** `confirmWithToasts` with the exception rule's text of a failure, `failureText` when it has none. */
export function confirmChange(run: () => Promise<unknown>, successText: string, failureText: string): Promise<boolean> {
  return confirmWithToasts(run, successText, (failure) => exceptionFailureText(failure, failureText));
}

/**
 * Confirmation of a destructive action that opens only after the operator has typed the
 * target. `onConfirm` runs the change; it reports its own success or failure and resolves
 * true to close the dialog, false to stay open with the typed text kept.
 */
export function TypeToConfirmDialog({
  open,
  onClose,
  target,
  shownTarget,
  facts,
  texts,
  onConfirm,
}: {
  open: boolean;
  onClose: () => void;
  /** The text compared with what is typed. */
  target: string;
  /** The text shown in the chip; the target when omitted. */
  shownTarget?: string;
  facts: ConfirmFact[];
  texts: TypeToConfirmTexts;
  onConfirm: () => Promise<boolean>;
}) {
  const [typed, setTyped] = useState("");
  const [running, setRunning] = useState(false);

  const close = () => {
    setTyped("");
    onClose();
  };

  const confirm = async () => {
    setRunning(true);
    try {
      if (await onConfirm()) close();
    } finally {
      setRunning(false);
    }
  };

  const enabled = confirmationMatches(typed, target) && !running;

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (!next && !running) close();
      }}
    >
      <DialogContent className="max-w-[480px] sm:max-w-[480px]" showCloseButton={false}>
        <DialogHeader className="text-center sm:text-center">
          <DialogTitle className="text-xl">{texts.title}</DialogTitle>
          <DialogDescription>{texts.description}</DialogDescription>
        </DialogHeader>
        <div className="space-y-3 rounded-md border border-destructive/20 bg-muted p-3">
          {facts.map((fact) => (
            <div key={fact.label}>
              <div className="text-xs font-medium text-muted-foreground uppercase">{fact.label}</div>
              <div className={fact.mono ? "font-mono text-sm break-all" : "text-sm"}>{fact.value}</div>
            </div>
          ))}
        </div>
        <div
          className={
            texts.warningTone === "destructive"
              ? "flex gap-3 rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-800"
              : "flex gap-3 rounded-md border border-amber-200 bg-amber-50 p-3 text-sm text-amber-800"
          }
        >
          <TriangleAlertIcon
            className={`mt-0.5 size-4 shrink-0 ${texts.warningTone === "destructive" ? "text-red-600" : "text-amber-600"}`}
          />
          <div>
            <div className="font-semibold">Warning</div>
            <div>{texts.warning}</div>
          </div>
        </div>
        <div className="space-y-2">
          <label htmlFor="confirmation" className="text-sm">
            Type{" "}
            <code className="rounded bg-muted px-1.5 py-0.5 font-mono text-xs">
              <Isolated>{shownTarget ?? target}</Isolated>
            </code>{" "}
            {texts.promptEnding}
          </label>
          <Input
            id="confirmation"
            className="font-mono"
            value={typed}
            placeholder={texts.placeholder}
            disabled={running}
            autoComplete="off"
            onChange={(event) => setTyped(event.target.value)}
          />
        </div>
        <div className="flex flex-col gap-2">
          <Button variant="destructive" className="w-full" disabled={!enabled} onClick={() => void confirm()}>
            {running && <LoaderCircleIcon className="animate-spin" />}
            {running ? texts.runningText : texts.confirmText}
          </Button>
          <Button variant="outline" className="w-full" disabled={running} onClick={close}>
            Cancel
          </Button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
