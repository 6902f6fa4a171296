import { CircleAlertIcon, LoaderCircleIcon } from "lucide-react";
import { toast } from "sonner";
import type { UserResponse } from "@/api/user";
import { useDialogAlert } from "@/components/forms/AlertedFormDialog";
import { Alert, AlertDescription } from "@/components/ui/alert";
import { Button } from "@/components/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/components/ui/dialog";
import { formFailureText } from "@/lib/failureText";
import { userStore } from "@/stores/resources";
import { userDisplayName, userToastName } from "./userDisplay";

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
  },
};

/** The plain confirmation of a ban, an unban or a deletion. */
export function UserActionDialog({
  action,
  open,
  onClose,
  user,
}: {
  action: UserAction;
  open: boolean;
  onClose: () => void;
  user: UserResponse | undefined;
}) {
  const change = userStore.useChange<string, unknown>(action);
  const alert = useDialogAlert();
  if (!user) return null;
  const texts = ACTIONS[action];
  const running = change.isPending;

  const close = () => {
    alert.clear();
    onClose();
  };

  const confirm = async () => {
    alert.clear();
    try {
      await change.mutateAsync(user.id);
    } catch (failure) {
      console.error(`${texts.failure}:`, failure);
      alert.setError(formFailureText(failure, texts.failure));
      return;
    }
    toast.success(`User "${userToastName(user)}" ${texts.done} successfully!`);
    close();
  };

  return (
    <Dialog open={open} onOpenChange={(next) => !next && !running && close()}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{texts.title}</DialogTitle>
          <DialogDescription>{texts.description}</DialogDescription>
        </DialogHeader>
        {alert.error && (
          <Alert variant="destructive">
            <CircleAlertIcon />
            <AlertDescription>{alert.error}</AlertDescription>
          </Alert>
        )}
        <div className="rounded-md bg-muted p-3" data-testid="user-summary">
          <div className="font-medium">{userDisplayName(user)}</div>
          <div className="text-sm text-muted-foreground">{user.email}</div>
          <div className="mt-1 text-xs text-muted-foreground">
            {`Role: ${user.role} • Status: ${user.status}`}
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" disabled={running} onClick={close}>
            Cancel
          </Button>
          <Button variant={texts.destructive ? "destructive" : "default"} disabled={running} onClick={() => void confirm()}>
            {running && <LoaderCircleIcon className="animate-spin" />}
            {running ? texts.running : texts.button}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
