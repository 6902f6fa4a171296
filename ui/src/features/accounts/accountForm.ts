import { z } from "zod";

/** Address of the public licensing service, the domain a new account starts with. */
export const DEFAULT_DOMAIN = "https://api.keygen.sh";

// The host applies the same rules when the account is added: the form only says so before sending.
const SURROUNDING_SPACE = /^\p{White_Space}+|\p{White_Space}+$/gu;
// eslint-disable-next-line no-control-regex -- control characters are what it finds
const CONTROL_CHARACTER = /[\u0000-\u001f\u007f]/;

/** The text without leading and trailing white space, as the host stores it. */
export function trimField(text: string): string {
  return text.replace(SURROUNDING_SPACE, "");
}

/** An http:// or https:// address with a host: the only kind the host takes as an account's domain. */
export function isServiceAddress(text: string): boolean {
  if (!text.startsWith("http://") && !text.startsWith("https://")) return false;
  try {
    return new URL(text).hostname !== "";
  } catch {
    return false;
  }
}

const noControl = (label: string) => [
  (text: string) => !CONTROL_CHARACTER.test(text),
  `${label} must not contain control characters`,
] as const;

const field = (label: string, required: string) =>
  z
    .string()
    .transform(trimField)
    .pipe(
      z
        .string()
        .min(1, required)
        .refine(...noControl(label)),
    );

export const accountFormSchema = z.object({
  name: field("Name", "Name is required"),
  account_id: field("Account ID", "Account ID is required"),
  token: field("Token", "Token is required"),
  domain: z
    .string()
    .transform(trimField)
    .pipe(
      z
        .string()
        .refine(...noControl("Domain"))
        .refine(isServiceAddress, "Must be an http:// or https:// address with a host"),
    ),
});

/** The values as typed; the schema's output, which is sent, is them trimmed. */
export type AccountFormValues = z.input<typeof accountFormSchema>;

export const INITIAL_ACCOUNT_FORM: AccountFormValues = {
  name: "",
  account_id: "",
  token: "",
  domain: DEFAULT_DOMAIN,
};
