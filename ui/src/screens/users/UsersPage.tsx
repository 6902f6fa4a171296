import type { UserResponse } from "@/api/user";
import { ListPage, failureOf } from "@/components/lists/ListPage";
import { usePageDialogState } from "@/components/shared/usePageDialogState";
import { userStore } from "@/stores/resources";
import { UserActionDialog } from "./UserActionDialog";
import { UserDetailsDialog } from "./UserDetailsDialog";
import { CreateUserDialog, EditUserDialog } from "./UserFormDialogs";
import { UserTable } from "./UserTable";

export function UsersPage() {
  const pages = userStore.usePages();
  const dialogs = usePageDialogState<UserResponse>("users");

  const close = dialogs.closeAll;
  const selected = dialogs.selected;
  return (
    <ListPage
      title="Users"
      loading={pages.isPending}
      skeleton={{ columns: 5, rows: 5 }}
      failure={failureOf(pages)}
    >
      <UserTable
        pages={pages}
        actions={{
          onCreate: dialogs.openCreate,
          onView: dialogs.openView,
          onEdit: dialogs.openEdit,
          onBan: (user) => dialogs.open("ban", user),
          onUnban: (user) => dialogs.open("unban", user),
          onDelete: dialogs.openDelete,
        }}
      />
      <CreateUserDialog open={dialogs.isOpen("create")} onClose={close} />
      <UserDetailsDialog open={dialogs.isOpen("view")} onClose={close} user={selected} />
      <EditUserDialog open={dialogs.isOpen("edit")} onClose={close} user={selected} />
      {(["ban", "unban", "delete"] as const).map((action) => (
        <UserActionDialog key={action} action={action} open={dialogs.isOpen(action)} onClose={close} user={selected} />
      ))}
    </ListPage>
  );
}
