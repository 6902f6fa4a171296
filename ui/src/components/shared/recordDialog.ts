/** What a screen gives each of its dialogs: whether it is open, and how it closes. */
export interface DialogProps {
  open: boolean;
  onClose: () => void;
}

/** A dialog about one row of a list; it draws nothing without the row. */
export interface RecordDialogProps<R> extends DialogProps {
  record: R | undefined;
}
