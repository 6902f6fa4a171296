import { useCallback, useMemo } from "react";
import { useActiveAccountId } from "@/stores/accounts";
import { CLOSED_DIALOGS, storedDialog, useUiStore } from "@/stores/uiStore";
import type { RowDialogs } from "@/components/lists/ResourceRowMenu";
import type { RecordDialogProps } from "./recordDialog";

// Which dialog of a screen is open and for which row. Kept in the state store for the whole
// page load, so it survives leaving and re-entering the screen, but not a change of account.
// At most one flag is true.

export type DialogKind = "create" | "view" | "edit" | "delete" | (string & {});

export function usePageDialogState<T>(screen: string) {
  const account = useActiveAccountId();
  const dialog = useUiStore((state) => storedDialog(state, account, screen)) ?? CLOSED_DIALOGS;
  const setDialog = useUiStore((state) => state.setDialog);

  const open = useCallback(
    (kind: DialogKind, item?: T) => setDialog(account, screen, { flags: { [kind]: true }, selected: item }),
    [account, screen, setDialog],
  );
  const closeAll = useCallback(() => setDialog(account, screen, CLOSED_DIALOGS), [account, screen, setDialog]);
  const setSelected = useCallback(
    (item: T | undefined) => setDialog(account, screen, { ...dialog, selected: item }),
    [account, screen, setDialog, dialog],
  );

  return useMemo(() => {
    const rowDialogs: RowDialogs<T> = {
      onView: (item: T) => open("view", item),
      onEdit: (item: T) => open("edit", item),
      onDelete: (item: T) => open("delete", item),
    };
    return {
      isOpen: (kind: DialogKind) => dialog.flags[kind] === true,
      selected: dialog.selected as T | undefined,
      setSelected,
      openCreate: () => open("create"),
      openView: rowDialogs.onView,
      openEdit: rowDialogs.onEdit,
      openDelete: rowDialogs.onDelete,
      /** What a row opens, for a table's row menu. */
      rowDialogs,
      open,
      closeAll,
      /** The props of the dialog of this kind, about the selected row. */
      props: (kind: DialogKind): RecordDialogProps<T> => ({
        open: dialog.flags[kind] === true,
        onClose: closeAll,
        record: dialog.selected as T | undefined,
      }),
    };
  }, [dialog, setSelected, open, closeAll]);
}
