import type { UpdateInput } from "@/api/common";
import type { CreateUserRequestDto, UpdateUserRequestDto, UserResponse } from "./userApi";
import { SavingFormDialog } from "@/components/forms/FormDialog";
import { USER_FORM_ID, UserForm, userFormValues, type UserFormResult } from "./UserForm";
import { userToastName } from "./UserDisplay";
import { userStore } from "./userStore";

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
  return (
    <SavingFormDialog
      open={open}
      onClose={onClose}
      texts={{
        title: "Create New User",
        description: "Create a new user account for your system.",
        submitText: "Create User",
        busyText: "Creating...",
      }}
      failureText="Failed to create user"
      successText={(user) => `User "${userToastName(user)}" created successfully!`}
      save={(values: UserFormResult) =>
        create.mutateAsync({
          email: values.email,
          first_name: orNull(values.first_name),
          last_name: orNull(values.last_name),
          role: orNull(values.role),
          permissions: values.permissions.length > 0 ? values.permissions : null,
          metadata: values.metadata as CreateUserRequestDto["metadata"],
        })
      }
      busy={create.isPending}
      formId={USER_FORM_ID}
    >
      {(submit) => <UserForm mode="create" onSubmit={submit} />}
    </SavingFormDialog>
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
  if (!user) return null;
  return (
    <SavingFormDialog
      open={open}
      onClose={onClose}
      texts={{
        title: "Edit User",
        description: "Update the user account information.",
        submitText: "Update User",
        busyText: "Updating...",
      }}
      failureText="Failed to update user"
      successText={(updated) => `User "${userToastName(updated)}" updated successfully!`}
      save={(values: UserFormResult) => update.mutateAsync([user.id, userChanges(user, values)])}
      busy={update.isPending}
      formId={USER_FORM_ID}
      clearAlertOnOpen
    >
      {(submit) => <UserForm mode="edit" initialValues={userFormValues(user)} onSubmit={submit} />}
    </SavingFormDialog>
  );
}
