import { zodResolver } from "@hookform/resolvers/zod";
import { useForm } from "react-hook-form";
import { z } from "zod";
import type { JsonValue } from "@/api/common";
import type { UserResponse } from "./userApi";
import { FormChoice } from "@/components/forms/ChoiceSelect";
import { FormItem } from "@/components/forms/FormItem";
import { joinCommaList, splitCommaList } from "@/components/forms/commaList";
import { blankOrJson, isBlankOrJson, jsonToText } from "@/components/forms/jsonText";
import { Input } from "@/components/ui/Input";
import { Textarea } from "@/components/ui/Textarea";
import { ROLE_OPTIONS, roleLabel } from "./UserDisplay";
import { isEmailAddress } from "./userKeys";

const userFormSchema = z.object({
  // White space pasted around an address (a no-break space too) is dropped before the check and the sending.
  email: z.string().trim().refine(isEmailAddress, "Must be a valid email address"),
  first_name: z.string(),
  last_name: z.string(),
  role: z.string(),
  // Kept as typed; split into the list on submit.
  permissions: z.string(),
  metadata: z.string().refine(isBlankOrJson, "Must be valid JSON"),
});

export type UserFormValues = z.infer<typeof userFormSchema>;

export type UserFormResult = Omit<UserFormValues, "permissions" | "metadata"> & {
  permissions: string[];
  metadata: JsonValue;
};

const EMPTY_FORM: UserFormValues = { email: "", first_name: "", last_name: "", role: "", permissions: "", metadata: "" };

export function userFormValues(user: UserResponse): UserFormValues {
  return {
    email: user.email,
    first_name: user.first_name ?? "",
    last_name: user.last_name ?? "",
    role: user.role ?? "",
    permissions: joinCommaList(user.permissions),
    metadata: jsonToText(user.metadata),
  };
}

export const USER_FORM_ID = "user-form";

export function UserForm({
  mode,
  initialValues,
  onSubmit,
}: {
  mode: "create" | "edit";
  initialValues?: UserFormValues;
  onSubmit: (values: UserFormResult) => void;
}) {
  const form = useForm<UserFormValues>({
    resolver: zodResolver(userFormSchema),
    defaultValues: initialValues ?? EMPTY_FORM,
  });
  const { register, control, handleSubmit } = form;
  const errors = form.formState.errors;
  const editing = mode === "edit";

  const submit = handleSubmit((values) =>
    onSubmit({ ...values, permissions: splitCommaList(values.permissions), metadata: blankOrJson(values.metadata) }),
  );

  return (
    <form id={USER_FORM_ID} className="grid gap-4" onSubmit={(event) => void submit(event)} noValidate>
      <FormItem id="user-email" label="Email *" description="The user's email address" error={errors.email?.message}>
        <Input id="user-email" type="email" placeholder="user@example.com" {...register("email")} />
      </FormItem>
      <div className="grid grid-cols-2 gap-4">
        <FormItem id="user-first-name" label="First Name" description="Optional first name">
          <Input id="user-first-name" placeholder="John" {...register("first_name")} />
        </FormItem>
        <FormItem id="user-last-name" label="Last Name" description="Optional last name">
          <Input id="user-last-name" placeholder="Doe" {...register("last_name")} />
        </FormItem>
      </div>
      <FormItem id="user-role" label="Role" description="The role determines the user's permissions and access level">
        <FormChoice control={control} name="role" id="user-role" options={ROLE_OPTIONS} otherLabel={roleLabel} placeholder="Select a role (optional)" />
      </FormItem>
      <FormItem
        id="user-permissions"
        label="Permissions"
        description={editing ? undefined : "Comma-separated list of specific permissions for this user"}
      >
        <Textarea
          id="user-permissions"
          rows={3}
          disabled={editing}
          placeholder={
            editing
              ? "Permissions cannot be updated after user creation"
              : 'Enter permissions separated by commas (e.g., "licenses.create,licenses.read")'
          }
          {...register("permissions")}
        />
      </FormItem>
      <FormItem
        id="user-metadata"
        label="Metadata (JSON)"
        description="Optional metadata in JSON format"
        error={errors.metadata?.message}
      >
        <Textarea
          id="user-metadata"
          rows={4}
          className="font-mono text-xs"
          placeholder={'{"department": "engineering", "team": "backend"}'}
          {...register("metadata")}
        />
      </FormItem>
    </form>
  );
}
