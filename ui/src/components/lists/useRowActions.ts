import { useRef, useState } from "react";
import { toast } from "sonner";
import { actionFailureText, exceptionFailureText, isRecordGone } from "@/lib/failureText";
import { toastFailure } from "@/lib/failureToast";

/** What one change of a row says. */
export interface RowActionTexts<R> {
  /** The success toast. */
  success: string | ((record: R) => string);
  /** The failure toast's title; with `titledByFailure`, only when the failure has no text. */
  failure: string;
  /** A console line of the screen's own before the failure's value (the store writes its own). */
  consoleText?: string;
  /** The failure's own text ("Failed to suspend license: …") is the title, rather than `failure`. */
  titledByFailure?: boolean;
}

/** A store's changes, each taking a record's id. */
interface ChangesById<N extends string> {
  useChange<I, O>(change: N): { mutateAsync(input: I): Promise<O>; isPending: boolean };
}

/**
 * The changes a resource runs on a row, from the row's menu or its confirmation: each runs the
 * store's change of that name on the row's id and says how it went in a toast. `actions` is a
 * constant of the resource's module, so the same changes are made at every drawing.
 */
export function useRowActions<R extends { id: string }, N extends string>(
  store: ChangesById<N>,
  actions: Readonly<Record<N, RowActionTexts<R>>>,
) {
  const names = Object.keys(actions) as N[];
  const changes = {} as Record<N, ReturnType<ChangesById<N>["useChange"]>>;
  for (const name of names) changes[name] = store.useChange<string, unknown>(name);
  // The changes running, as [name, id]; read synchronously, so a second click before the next
  // drawing is refused too.
  const runningNow = useRef<readonly (readonly [N, string])[]>([]);
  const [running, setRunning] = useState(runningNow.current);
  const setRunningNow = (next: readonly (readonly [N, string])[]) => {
    runningNow.current = next;
    setRunning(next);
  };

  /**
   * Runs the change on the record, unless it runs already; `done` follows the answer. Resolves
   * whether the row's dialog may close: the change was made, or a deletion found the record gone.
   */
  const run = async (name: N, record: R, done?: () => void): Promise<boolean> => {
    const isThis = ([runningName, id]: readonly [N, string]) => runningName === name && id === record.id;
    if (runningNow.current.some(isThis)) return false;
    const texts = actions[name];
    setRunningNow([...runningNow.current, [name, record.id]]);
    try {
      await changes[name].mutateAsync(record.id);
      toast.success(typeof texts.success === "string" ? texts.success : texts.success(record));
      return true;
    } catch (failure) {
      if (texts.consoleText) console.error(texts.consoleText, failure);
      const title = texts.titledByFailure ? actionFailureText(failure, texts.failure) : exceptionFailureText(failure, texts.failure);
      toastFailure(title, failure);
      return isRecordGone(failure);
    } finally {
      setRunningNow(runningNow.current.filter((entry) => !isThis(entry)));
      done?.();
    }
  };

  return {
    run,
    /** Whether a change of the record is running. */
    isRunning: (id: string) => running.some(([, runningId]) => runningId === id),
    /** Whether a change of that name is running, for any record. */
    isPending: (name: N) => changes[name].isPending,
  };
}
