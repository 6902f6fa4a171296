import type { ColumnDef } from "@tanstack/react-table";
import { BanIcon, EyeIcon, PenIcon, PlayIcon, Trash2Icon, UsersIcon } from "lucide-react";
import type { UserResponse } from "./userApi";
import { AddButton } from "@/components/lists/AddButton";
import { PagedTableCard } from "@/components/lists/PagedTableCard";
import { DropdownMenuItem, DropdownMenuSeparator } from "@/components/ui/DropdownMenu";
import { CutText } from "@/components/shared/CutText";
import { formatDate } from "@/lib/dates";
import { RoleBadge, UserStatusBadge, userDisplayName } from "./UserDisplay";
import { type userStore } from "./userStore";

const columns: ColumnDef<UserResponse, unknown>[] = [
  {
    id: "user",
    accessorKey: "email",
    header: "User",
    cell: ({ row }) => (
      <div>
        <CutText className="font-medium" text={userDisplayName(row.original)} />
        <CutText className="text-xs text-muted-foreground" text={row.original.email} />
      </div>
    ),
  },
  { id: "status", accessorKey: "status", header: "Status", cell: ({ row }) => <UserStatusBadge status={row.original.status} /> },
  { id: "role", accessorKey: "role", header: "Role", cell: ({ row }) => <RoleBadge role={row.original.role} /> },
  {
    id: "permissions",
    header: "Permissions",
    enableSorting: false,
    cell: ({ row }) => {
      const count = row.original.permissions?.length ?? 0;
      return <span className="text-muted-foreground">{count > 0 ? `${count} permissions` : "No permissions"}</span>;
    },
  },
  {
    id: "created",
    accessorKey: "created",
    header: "Created",
    cell: ({ row }) => <span className="text-muted-foreground">{formatDate(row.original.created)}</span>,
  },
];

export interface UserRowActions {
  onCreate: () => void;
  onView: (user: UserResponse) => void;
  onEdit: (user: UserResponse) => void;
  onBan: (user: UserResponse) => void;
  onUnban: (user: UserResponse) => void;
  onDelete: (user: UserResponse) => void;
}

function UserMenu({ user, actions }: { user: UserResponse; actions: UserRowActions }) {
  const status = user.status.toLowerCase();
  return (
    <>
      <DropdownMenuItem onSelect={() => actions.onView(user)}>
        <EyeIcon />
        View Details
      </DropdownMenuItem>
      <DropdownMenuItem onSelect={() => actions.onEdit(user)}>
        <PenIcon />
        Edit User
      </DropdownMenuItem>
      <DropdownMenuSeparator />
      {(status === "active" || status === "inactive") && (
        <DropdownMenuItem onSelect={() => actions.onBan(user)}>
          <BanIcon />
          Ban User
        </DropdownMenuItem>
      )}
      {status === "banned" && (
        <DropdownMenuItem onSelect={() => actions.onUnban(user)}>
          <PlayIcon />
          Unban User
        </DropdownMenuItem>
      )}
      {status !== "active" && (
        <>
          <DropdownMenuSeparator />
          <DropdownMenuItem variant="destructive" onSelect={() => actions.onDelete(user)}>
            <Trash2Icon />
            Delete User
          </DropdownMenuItem>
        </>
      )}
    </>
  );
}

export function UserTable({
  pages,
  actions,
}: {
  pages: ReturnType<typeof userStore.usePages>;
  actions: UserRowActions;
}) {
  return (
    <PagedTableCard
      pages={pages}
      loadingMoreText="Loading more users..."
      title="All Users"
      description="Manage and monitor all your users"
      headerAction={<AddButton text="Add User" onClick={actions.onCreate} />}
      columns={columns}
      empty={{
        icon: <UsersIcon className="size-6" />,
        title: "No users found",
        description: "Get started by creating your first user to manage access to your products.",
      }}
      rowLabel={(user) => user.email}
      rowMenu={(user) => <UserMenu user={user} actions={actions} />}
    />
  );
}
