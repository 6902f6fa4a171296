import { CircleAlertIcon, LoaderCircleIcon } from "lucide-react";
import { useCallback, useEffect, useState, type ReactNode } from "react";
import { toast } from "sonner";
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
import type { UpdateInput } from "@/api/common";
import { formFailureText } from "@/lib/failureText";
import type { DialogProps, RecordDialogProps } from "@/components/shared/recordDialog";
import { cn } from "@/lib/utils";

export interface DialogAlert {
  error: string | null;
  setError: (error: string | null) => void;
  clear: () => void;
}

/** The failure alert of a dialog: set by a failed attempt, cleared by the next one and by Cancel. */
export function useDialogAlert(): DialogAlert {
  const [error, setError] = useState<string | null>(null);
  const clear = useCallback(() => setError(null), []);
  return { error, setError, clear };
}

export interface FormDialogTexts {
  title: string;
  subtitle?: ReactNode;
  description?: ReactNode;
  submitText: string;
  busyText: string;
}

/**
 * A create or edit dialog: fixed header and footer, the failure alert above the scrolling form,
 * and a submit button that targets the form by id; both buttons are disabled while busy. The
 * form is mounted afresh each time the dialog opens, so it starts from the record as it is then.
 */
export function FormDialog({
  open,
  onClose,
  texts,
  alert,
  busy,
  formId,
  className,
  footerRule = false,
  children,
}: {
  open: boolean;
  /** Closing by Escape, the corner button, a click outside or Cancel. */
  onClose: () => void;
  texts: FormDialogTexts;
  /** Cancel clears it. */
  alert?: DialogAlert;
  busy: boolean;
  formId: string;
  /** Width of the dialog. */
  className?: string;
  footerRule?: boolean;
  children: ReactNode;
}) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className={cn("flex max-h-[80vh] flex-col", className)}>
        <DialogHeader>
          <DialogTitle>{texts.title}</DialogTitle>
          {texts.subtitle && <p className="text-sm text-muted-foreground">{texts.subtitle}</p>}
          {texts.description && <DialogDescription>{texts.description}</DialogDescription>}
        </DialogHeader>
        <div className="-mx-6 min-h-0 flex-1 space-y-4 overflow-y-auto px-6 py-1">
          {alert?.error && (
            <Alert variant="destructive">
              <CircleAlertIcon />
              <AlertDescription>{alert.error}</AlertDescription>
            </Alert>
          )}
          {open && children}
        </div>
        <DialogFooter className={footerRule ? "border-t pt-4" : undefined}>
          <Button
            type="button"
            variant="outline"
            disabled={busy}
            onClick={() => {
              alert?.clear();
              onClose();
            }}
          >
            Cancel
          </Button>
          <Button type="submit" form={formId} disabled={busy}>
            {busy && <LoaderCircleIcon className="animate-spin" />}
            {busy ? texts.busyText : texts.submitText}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

/**
 * A form dialog that saves through one change: a success toasts and closes, a failure goes to
 * the console (after `failureText` and a colon) and to the alert, with `failureText` when the
 * failure carries no message. A create dialog keeps its alert across closing by Escape; an
 * edit dialog (`clearAlertOnOpen`) drops it when opened again.
 */
export function SavingFormDialog<V, R>({
  open,
  onClose,
  texts,
  failureText,
  successText,
  save,
  busy,
  formId,
  className,
  footerRule,
  clearAlertOnOpen = false,
  children,
}: {
  open: boolean;
  onClose: () => void;
  texts: FormDialogTexts;
  failureText: string;
  successText: (saved: R) => ReactNode;
  save: (values: V) => Promise<R>;
  busy: boolean;
  formId: string;
  className?: string;
  footerRule?: boolean;
  clearAlertOnOpen?: boolean;
  /** The form, given the submit handler for its values. */
  children: (submit: (values: V) => void) => ReactNode;
}) {
  const alert = useDialogAlert();
  const { clear } = alert;
  useEffect(() => {
    if (open && clearAlertOnOpen) clear();
  }, [open, clearAlertOnOpen, clear]);

  const submit = async (values: V) => {
    alert.clear();
    try {
      const saved = await save(values);
      toast.success(successText(saved));
      onClose();
    } catch (failure) {
      console.error(`${failureText}:`, failure);
      alert.setError(formFailureText(failure, failureText));
    }
  };

  return (
    <FormDialog
      open={open}
      onClose={onClose}
      texts={texts}
      alert={alert}
      busy={busy}
      formId={formId}
      className={className}
      footerRule={footerRule}
    >
      {children((values) => void submit(values))}
    </FormDialog>
  );
}

/** What a resource's create and edit dialogs share. */
export interface RecordForm<R> {
  /** The resource's name as a title names it: "Webhook Endpoint". */
  noun: string;
  formId: string;
  /** Width of the dialogs. */
  className?: string;
  /** The toast after a save. */
  savedText: (saved: R, done: "created" | "updated") => ReactNode;
  /** Texts of either dialog other than those made from the name. */
  texts?: Partial<Record<RecordFormKind, Partial<FormDialogTexts>>>;
}

export type RecordFormKind = "create" | "edit";

/** A create or edit dialog's texts, from the resource's name, over the ones given. */
export function recordFormTexts(kind: RecordFormKind, noun: string, texts?: Partial<FormDialogTexts>): FormDialogTexts {
  const creating = kind === "create";
  return {
    title: creating ? `Create New ${noun}` : `Edit ${noun}`,
    submitText: creating ? `Create ${noun}` : `Update ${noun}`,
    busyText: creating ? "Creating..." : "Updating...",
    ...texts,
  };
}

/** A resource's create or edit dialog, saving the form's values through one change of its store. */
export function RecordFormDialog<V, I, R>({
  open,
  onClose,
  kind,
  form,
  texts,
  change,
  input,
  footerRule,
  clearAlertOnOpen,
  children,
}: DialogProps & {
  kind: RecordFormKind;
  form: RecordForm<R>;
  /** Texts that follow the record, over the form's. */
  texts?: Partial<FormDialogTexts>;
  change: { mutateAsync: (input: I) => Promise<R>; isPending: boolean };
  /** The change's input from the form's values. */
  input: (values: V) => I;
  footerRule?: boolean;
  clearAlertOnOpen?: boolean;
  children: (submit: (values: V) => void) => ReactNode;
}) {
  const creating = kind === "create";
  return (
    <SavingFormDialog
      open={open}
      onClose={onClose}
      texts={recordFormTexts(kind, form.noun, { ...form.texts?.[kind], ...texts })}
      failureText={`Failed to ${creating ? "create" : "update"} ${form.noun.toLowerCase()}`}
      successText={(saved: R) => form.savedText(saved, creating ? "created" : "updated")}
      save={(values: V) => change.mutateAsync(input(values))}
      busy={change.isPending}
      formId={form.formId}
      className={form.className}
      footerRule={footerRule}
      clearAlertOnOpen={clearAlertOnOpen}
    >
      {children}
    </SavingFormDialog>
  );
}

interface SaveChange<I, R> {
  mutateAsync: (input: I) => Promise<R>;
  isPending: boolean;
}

/** What the form of a resource's create or edit dialog is given; `record` only when editing. */
export type RecordFormBody<R, V, S> = { submit: (values: V) => void; busy: boolean; setting: S } & (
  | { kind: "create"; record?: undefined }
  | { kind: "edit"; record: R }
);

/** What a resource declares to have its create and edit dialogs made. */
export interface RecordFormDialogsOf<R extends { id: string }, V, C, U, S = undefined> {
  form: RecordForm<R>;
  store: { useChange: <I, O>(change: "create" | "update") => SaveChange<I, O> };
  /** A hook read by both dialogs, for what their inputs and form depend on beyond the values. */
  useSetting?: () => S;
  createInput: (values: V, setting: S) => C;
  updateChanges: (record: R, values: V, setting: S) => U;
  body: (body: RecordFormBody<R, V, S>) => ReactNode;
  create?: { footerRule?: boolean };
  edit?: {
    clearAlertOnOpen?: boolean;
    /** Another record starts the dialog afresh, without the last one's alert. */
    keyed?: boolean;
    /** Texts that follow the record. */
    texts?: (record: R) => Partial<FormDialogTexts>;
  };
}

const noSetting = () => undefined;

/** A resource's create and edit dialogs, saving through its store's "create" and "update" changes. */
export function recordFormDialogs<R extends { id: string }, V, C, U, S = undefined>(
  spec: RecordFormDialogsOf<R, V, C, U, S>,
) {
  const useSetting = spec.useSetting ?? (noSetting as () => S);

  function Create(props: DialogProps) {
    const setting = useSetting();
    const create = spec.store.useChange<C, R>("create");
    return (
      <RecordFormDialog
        {...props}
        kind="create"
        form={spec.form}
        change={create}
        input={(values: V) => spec.createInput(values, setting)}
        footerRule={spec.create?.footerRule}
      >
        {(submit) => spec.body({ kind: "create", submit, busy: create.isPending, setting })}
      </RecordFormDialog>
    );
  }

  function Edit({ record, ...dialog }: RecordDialogProps<R>) {
    const setting = useSetting();
    const update = spec.store.useChange<UpdateInput<U>, R>("update");
    if (!record) return null;
    return (
      <RecordFormDialog
        key={spec.edit?.keyed ? record.id : undefined}
        {...dialog}
        kind="edit"
        form={spec.form}
        texts={spec.edit?.texts?.(record)}
        change={update}
        input={(values: V): UpdateInput<U> => [record.id, spec.updateChanges(record, values, setting)]}
        clearAlertOnOpen={spec.edit?.clearAlertOnOpen}
      >
        {(submit) => spec.body({ kind: "edit", record, submit, busy: update.isPending, setting })}
      </RecordFormDialog>
    );
  }

  return { Create, Edit };
}
