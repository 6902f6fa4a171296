import { TriangleAlertIcon } from "lucide-react";
import type { UserResponse } from "./userApi";
import type { RecordDialogProps } from "@/components/shared/recordDialog";
import { ChangeConfirmDialog } from "@/components/shared/ChangeConfirmDialog";
import { isolating } from "@/components/shared/Isolated";
import { formFailureText } from "@/lib/failureText";
import { roleLabel, userDisplayName, userStatusLabel, userToastName } from "./UserDisplay";
import { userStore } from "./userStore";

export type UserAction = "ban" | "unban" | "delete";

const ACTIONS: Record<
  UserAction,
  {
    title: string;
    description: string;
    button: string;
    destructive: boolean;
    running: string;
    done: string;
    failure: string;
    /** What else the change takes with it. */
    warning?: string;
  }
> = {
  ban: {
    title: "Ban User",
    description: "Are you sure you want to ban this user? They will no longer be able to access the system.",
    button: "Ban User",
    destructive: true,
    running: "Banning...",
    done: "banned",
    failure: "Failed to ban user",
  },
  unban: {
    title: "Unban User",
    description: "Are you sure you want to unban this user? They will regain access to the system.",
    button: "Unban User",
    destructive: false,
    running: "Unbanning...",
    done: "unbanned",
    failure: "Failed to unban user",
  },
  delete: {
    title: "Delete User",
    description: "Are you sure you want to delete this user? This action cannot be undone.",
    button: "Delete User",
    destructive: true,
    running: "Deleting...",
    done: "deleted",
    failure: "Failed to delete user",
    // The service deletes what the user owns with the user.
    warning: "The licenses and machines this user owns are deleted with the user.",
  },
};

/** The plain confirmation of a ban, an unban or a deletion. */
export function UserActionDialog({
  action,
  open,
  onClose,
  record: user,
}: RecordDialogProps<UserResponse> & { action: UserAction }) {
  const change = userStore.useChange<string, unknown>(action);
  if (!user) return null;
  const texts = ACTIONS[action];

  return (
    <ChangeConfirmDialog
      open={open}
      onClose={onClose}
      title={texts.title}
      description={texts.description}
      confirm={{ text: texts.button, runningText: texts.running, destructive: texts.destructive }}
      running={change.isPending}
      run={() => change.mutateAsync(user.id)}
      successText={isolating`User "${userToastName(user)}" ${texts.done} successfully!`}
      failureText={(failure) => {
        console.error(`${texts.failure}:`, failure);
        return formFailureText(failure, texts.failure);
      }}
    >
      <div className="rounded-md bg-muted p-3" data-testid="user-summary">
        <div className="font-medium">{userDisplayName(user)}</div>
        <div className="text-sm text-muted-foreground">{user.email}</div>
        <div className="mt-1 text-xs text-muted-foreground">{`Role: ${roleLabel(user.role)} • Status: ${userStatusLabel(user.status)}`}</div>
      </div>
      {texts.warning && (
        <div role="note" className="flex gap-3 rounded-md border border-amber-200 bg-amber-50 p-3 text-sm text-amber-800">
          <TriangleAlertIcon className="mt-0.5 size-4 shrink-0 text-amber-600" />
          <div>{texts.warning}</div>
        </div>
      )}
    </ChangeConfirmDialog>
  );
}
