import { CopyIcon, EyeIcon, Trash2Icon } from "lucide-react";
import type { ReactNode } from "react";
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
export function ResourceRowMenu<R extends { id: string }>({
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
