import { z } from "zod";
import { isAbsoluteUrl } from "@/components/forms/fieldText";

/** Address of the public licensing service, the domain a new account starts with. */
export const DEFAULT_DOMAIN = "https://api.keygen.sh";

// Nothing is trimmed: the host stores the values as typed.
export const accountFormSchema = z.object({
  name: z.string().min(1, "Name is required"),
  account_id: z.string().min(1, "Account ID is required"),
  token: z.string().min(1, "Token is required"),
  domain: z.string().refine(isAbsoluteUrl, "Must be a valid URL"),
});

export type AccountFormValues = z.infer<typeof accountFormSchema>;

export const INITIAL_ACCOUNT_FORM: AccountFormValues = {
  name: "",
  account_id: "",
  token: "",
  domain: DEFAULT_DOMAIN,
};
