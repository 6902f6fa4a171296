import { CopyIcon, EyeIcon, Trash2Icon } from "lucide-react";
import type { ReactNode } from "react";
import { useCopyAction } from "@/components/shared/useCopyAction";
import { DropdownMenuItem, DropdownMenuSeparator } from "@/components/ui/DropdownMenu";

/** What the rows of a list screen open: their details, their edit form and their deletion. */
export interface RowDialogs<R> {
  onView: (row: R) => void;
  onEdit: (row: R) => void;
  onDelete: (row: R) => void;
}

/**
 * The row menu of a resource whose id is copied and that is viewed, edited and deleted; each
 * item closes it, the copy without waiting for the clipboard.
 */
function ResourceRowMenu<R extends { id: string }>({
  row,
  close,
  copyId,
  texts,
  editIcon,
  dialogs,
}: {
  row: R;
  close: () => void;
  copyId: (id: string) => Promise<unknown>;
  texts: { copy: string; edit: string; delete: string };
  editIcon: ReactNode;
  dialogs: RowDialogs<R>;
}) {
  return (
    <>
      <DropdownMenuItem
        onSelect={() => {
          void copyId(row.id);
          close();
        }}
      >
        <CopyIcon />
        {texts.copy}
      </DropdownMenuItem>
      <DropdownMenuSeparator />
      <DropdownMenuItem onSelect={() => dialogs.onView(row)}>
        <EyeIcon />
        View Details
      </DropdownMenuItem>
      <DropdownMenuItem onSelect={() => dialogs.onEdit(row)}>
        {editIcon}
        {texts.edit}
      </DropdownMenuItem>
      <DropdownMenuSeparator />
      <DropdownMenuItem variant="destructive" onSelect={() => dialogs.onDelete(row)}>
        <Trash2Icon />
        {texts.delete}
      </DropdownMenuItem>
    </>
  );
}

/**
 * A table's rowMenu for a resource named as a title names it ("Policy"): "Copy Policy ID",
 * "Edit Policy", "Delete Policy", and a failed copy's console text in lower case.
 */
export function useResourceRowMenu<R extends { id: string }>(noun: string, editIcon: ReactNode, dialogs: RowDialogs<R>) {
  const { copy } = useCopyAction({ consoleFailure: `Failed to copy ${noun.toLowerCase()} ID:` });
  const texts = { copy: `Copy ${noun} ID`, edit: `Edit ${noun}`, delete: `Delete ${noun}` };
  return (row: R, close: () => void) => (
    <ResourceRowMenu row={row} close={close} copyId={copy} texts={texts} editIcon={editIcon} dialogs={dialogs} />
  );
}
