import { useEffect } from "react";
import { toast } from "sonner";
import type { UpdateInput } from "@/api/common";
import type { CreateUserRequestDto, UpdateUserRequestDto, UserResponse } from "@/api/user";
import { AlertedFormDialog, useDialogAlert } from "@/components/forms/AlertedFormDialog";
import { formFailureText } from "@/lib/failureText";
import { userStore } from "@/stores/resources";
import { USER_FORM_ID, UserForm, userFormValues, type UserFormResult } from "./UserForm";
import { userToastName } from "./userDisplay";

const orNull = (text: string) => (text === "" ? null : text);

/** Only what changed; an emptied name or role is not a change (the service keeps it). */
export function userChanges(user: UserResponse, values: UserFormResult): UpdateUserRequestDto {
  const changedText = (entered: string, current: string | null) =>
    entered !== "" && entered !== (current ?? "") ? entered : null;
  const metadataChanged =
    values.metadata !== null && JSON.stringify(values.metadata) !== JSON.stringify(user.metadata ?? null);
  return {
    email: values.email !== user.email ? values.email : null,
    first_name: changedText(values.first_name, user.first_name),
    last_name: changedText(values.last_name, user.last_name),
    role: changedText(values.role, user.role),
    metadata: metadataChanged ? (values.metadata as UpdateUserRequestDto["metadata"]) : null,
  };
}

export function CreateUserDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const create = userStore.useChange<CreateUserRequestDto, UserResponse>("create");
  const alert = useDialogAlert();

  const submit = async (values: UserFormResult) => {
    alert.clear();
    try {
      const user = await create.mutateAsync({
        email: values.email,
        first_name: orNull(values.first_name),
        last_name: orNull(values.last_name),
        role: orNull(values.role),
        permissions: values.permissions.length > 0 ? values.permissions : null,
        metadata: values.metadata as CreateUserRequestDto["metadata"],
      });
      toast.success(`User "${userToastName(user)}" created successfully!`);
      onClose();
    } catch (failure) {
      console.error("Failed to create user:", failure);
      alert.setError(formFailureText(failure, "Failed to create user"));
    }
  };

  return (
    <AlertedFormDialog
      open={open}
      onClose={onClose}
      title="Create New User"
      description="Create a new user account for your system."
      alert={alert}
      running={create.isPending}
      formId={USER_FORM_ID}
      submitText="Create User"
      runningText="Creating..."
    >
      {open && <UserForm mode="create" onSubmit={(values) => void submit(values)} />}
    </AlertedFormDialog>
  );
}

export function EditUserDialog({
  open,
  onClose,
  user,
}: {
  open: boolean;
  onClose: () => void;
  user: UserResponse | undefined;
}) {
  const update = userStore.useChange<UpdateInput<UpdateUserRequestDto>, UserResponse>("update");
  const alert = useDialogAlert();
  const { clear } = alert;
  useEffect(() => {
    if (open) clear();
  }, [open, clear]);
  if (!user) return null;

  const submit = async (values: UserFormResult) => {
    alert.clear();
    try {
      const updated = await update.mutateAsync([user.id, userChanges(user, values)]);
      toast.success(`User "${userToastName(updated)}" updated successfully!`);
      onClose();
    } catch (failure) {
      console.error("Failed to update user:", failure);
      alert.setError(formFailureText(failure, "Failed to update user"));
    }
  };

  return (
    <AlertedFormDialog
      open={open}
      onClose={onClose}
      title="Edit User"
      description="Update the user account information."
      alert={alert}
      running={update.isPending}
      formId={USER_FORM_ID}
      submitText="Update User"
      runningText="Updating..."
    >
      {open && (
        <UserForm key={user.id} mode="edit" initialValues={userFormValues(user)} onSubmit={(values) => void submit(values)} />
      )}
    </AlertedFormDialog>
  );
}
