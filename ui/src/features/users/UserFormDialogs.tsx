import type { UpdateInput } from "@/api/common";
import type { CreateUserRequestDto, UpdateUserRequestDto, UserResponse } from "./userApi";
import { RecordFormDialog, type RecordForm } from "@/components/forms/FormDialog";
import type { DialogProps, RecordDialogProps } from "@/components/shared/recordDialog";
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

const USER_FORM: RecordForm<UserResponse> = {
  noun: "User",
  formId: USER_FORM_ID,
  savedText: (user, done) => `User "${userToastName(user)}" ${done} successfully!`,
  texts: {
    create: { description: "Create a new user account for your system." },
    edit: { description: "Update the user account information." },
  },
};

function userCreateInput(values: UserFormResult): CreateUserRequestDto {
  return {
    email: values.email,
    first_name: orNull(values.first_name),
    last_name: orNull(values.last_name),
    role: orNull(values.role),
    permissions: values.permissions.length > 0 ? values.permissions : null,
    metadata: values.metadata as CreateUserRequestDto["metadata"],
  };
}

export function CreateUserDialog(props: DialogProps) {
  const create = userStore.useChange<CreateUserRequestDto, UserResponse>("create");
  return (
    <RecordFormDialog {...props} kind="create" form={USER_FORM} change={create} input={userCreateInput}>
      {(submit) => <UserForm mode="create" onSubmit={submit} />}
    </RecordFormDialog>
  );
}

export function EditUserDialog({ record: user, ...dialog }: RecordDialogProps<UserResponse>) {
  const update = userStore.useChange<UpdateInput<UpdateUserRequestDto>, UserResponse>("update");
  if (!user) return null;
  return (
    <RecordFormDialog
      {...dialog}
      kind="edit"
      form={USER_FORM}
      change={update}
      input={(values: UserFormResult): UpdateInput<UpdateUserRequestDto> => [user.id, userChanges(user, values)]}
      clearAlertOnOpen
    >
      {(submit) => <UserForm mode="edit" initialValues={userFormValues(user)} onSubmit={submit} />}
    </RecordFormDialog>
  );
}
