import type { CreateUserRequestDto, UpdateUserRequestDto, UserResponse } from "./userApi";
import { recordFormDialogs } from "@/components/forms/FormDialog";
import { isolating } from "@/components/shared/Isolated";
import { emptyAsNull } from "@/components/forms/fieldText";
import { USER_FORM_ID, UserForm, userFormValues, type UserFormResult } from "./UserForm";
import { userToastName } from "./UserDisplay";
import { userStore } from "./userStore";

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

function userCreateInput(values: UserFormResult): CreateUserRequestDto {
  return {
    email: values.email,
    first_name: emptyAsNull(values.first_name),
    last_name: emptyAsNull(values.last_name),
    role: emptyAsNull(values.role),
    permissions: values.permissions.length > 0 ? values.permissions : null,
    metadata: values.metadata as CreateUserRequestDto["metadata"],
  };
}

export const { Create: CreateUserDialog, Edit: EditUserDialog } = recordFormDialogs({
  form: {
    noun: "User",
    formId: USER_FORM_ID,
    savedText: (user: UserResponse, done) => isolating`User "${userToastName(user)}" ${done} successfully!`,
    texts: {
      create: { description: "Create a new user account for your system." },
      edit: { description: "Update the user account information." },
    },
  },
  store: userStore,
  createInput: userCreateInput,
  updateChanges: userChanges,
  body: ({ kind, record, submit }) => (
    <UserForm mode={kind} initialValues={record && userFormValues(record)} onSubmit={submit} />
  ),
  edit: { clearAlertOnOpen: true },
});
