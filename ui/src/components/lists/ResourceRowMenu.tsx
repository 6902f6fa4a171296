import { CopyIcon, EyeIcon, Trash2Icon } from "lucide-react";
import type { ReactNode } from "react";
import { DropdownMenuItem, DropdownMenuSeparator } from "@/components/ui/dropdown-menu";

/** The row menu of a resource that is copied, viewed, edited and deleted; each item closes it. */
export function ResourceRowMenu({
  copyText,
  editText,
  editIcon,
  deleteText,
  onCopy,
  onView,
  onEdit,
  onDelete,
}: {
  copyText: string;
  editText: string;
  editIcon: ReactNode;
  deleteText: string;
  onCopy: () => void;
  onView: () => void;
  onEdit: () => void;
  onDelete: () => void;
}) {
  return (
    <>
      <DropdownMenuItem onSelect={onCopy}>
        <CopyIcon />
        {copyText}
      </DropdownMenuItem>
      <DropdownMenuSeparator />
      <DropdownMenuItem onSelect={onView}>
        <EyeIcon />
        View Details
      </DropdownMenuItem>
      <DropdownMenuItem onSelect={onEdit}>
        {editIcon}
        {editText}
      </DropdownMenuItem>
      <DropdownMenuSeparator />
      <DropdownMenuItem variant="destructive" onSelect={onDelete}>
        <Trash2Icon />
        {deleteText}
      </DropdownMenuItem>
    </>
  );
}
