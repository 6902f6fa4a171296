import type { UserResponse } from "./userApi";
import { PagedListPage } from "@/components/lists/PagedListPage";
import { usePageDialogState } from "@/components/shared/usePageDialogState";
import { UserActionDialog } from "./UserActionDialog";
import { UserDetailsDialog } from "./UserDetailsDialog";
import { CreateUserDialog, EditUserDialog } from "./UserFormDialogs";
import { UserTable } from "./UserTable";
import { userStore } from "./userStore";

export function UsersPage() {
  const dialogs = usePageDialogState<UserResponse>("users");

  const close = dialogs.closeAll;
  const actions = {
    onCreate: dialogs.openCreate,
    ...dialogs.rowDialogs,
    onBan: (user: UserResponse) => dialogs.open("ban", user),
    onUnban: (user: UserResponse) => dialogs.open("unban", user),
  };
  return (
    <PagedListPage
      store={userStore}
      title="Users"
      loadingWhileIdle
      skeleton={{ columns: 5, rows: 5 }}
      table={(pages) => <UserTable pages={pages} actions={actions} />}
    >
      <CreateUserDialog open={dialogs.isOpen("create")} onClose={close} />
      <UserDetailsDialog {...dialogs.props("view")} />
      <EditUserDialog {...dialogs.props("edit")} />
      {(["ban", "unban", "delete"] as const).map((action) => (
        <UserActionDialog key={action} action={action} {...dialogs.props(action)} />
      ))}
    </PagedListPage>
  );
}
