import { zodResolver } from "@hookform/resolvers/zod";
import { useEffect, useRef } from "react";
import { useForm } from "react-hook-form";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { Button } from "@/components/ui/Button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/components/ui/Dialog";
import { FormField } from "@/components/ui/FormField";
import { dataFailureText } from "@/lib/failureText";
import { toastFailure } from "@/lib/failureToast";
import { useAccountState, useActiveAccountId } from "@/stores/accounts";
import {
  DEFAULT_DOMAIN,
  INITIAL_ACCOUNT_FORM,
  accountFormSchema,
  type AccountFormValues,
} from "./accountForm";

const NAVIGATE_AFTER_ADD_MS = 100;

/**
 * The one dialog through which an account is handed to the host. Its form state lives as long
 * as its owner, so closing and reopening keeps what was typed.
 */
export function AddAccountDialog({
  open,
  onOpenChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const navigate = useNavigate();
  const { addAccount } = useAccountState();
  // The active account's home is where "/dashboard" leads; going there directly keeps the
  // dashboard's layout (and a menu opened meanwhile) mounted instead of leaving and re-entering it.
  const activeId = useRef<string | undefined>(undefined);
  activeId.current = useActiveAccountId();
  // The first account replaces the welcome screen, this dialog with it, and the routes then lead
  // to its home by themselves: a move still pending would leave that home and enter it again.
  const pendingMove = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(pendingMove.current), []);
  const form = useForm<AccountFormValues>({
    resolver: zodResolver(accountFormSchema),
    defaultValues: INITIAL_ACCOUNT_FORM,
  });
  const { errors } = form.formState;

  const submit = form.handleSubmit(async (values) => {
    try {
      await addAccount.mutateAsync({
        name: values.name,
        account_id: values.account_id,
        token: values.token,
        domain: values.domain,
      });
    } catch (error) {
      console.error("Failed to add account:", error);
      toastFailure(dataFailureText(error, "Failed to add account"), error);
      return;
    }
    form.reset(INITIAL_ACCOUNT_FORM);
    onOpenChange(false);
    toast.success("Account added successfully");
    pendingMove.current = window.setTimeout(
      () => navigate(activeId.current ? `/dashboard/${activeId.current}` : "/dashboard"),
      NAVIGATE_AFTER_ADD_MS,
    );
  });

  const adding = addAccount.isPending;
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Add New Account</DialogTitle>
          <DialogDescription>
            Add a new Keygen account to manage your licenses and products.
          </DialogDescription>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={submit} noValidate>
          <FormField label="Name" placeholder="My Keygen Account" error={errors.name?.message} {...form.register("name")} />
          <FormField
            label="Account ID"
            placeholder="your-account-id"
            error={errors.account_id?.message}
            {...form.register("account_id")}
          />
          <FormField
            label="API Token"
            type="password"
            placeholder="your-api-token"
            autoComplete="off"
            error={errors.token?.message}
            {...form.register("token")}
          />
          <FormField label="Domain" placeholder={DEFAULT_DOMAIN} error={errors.domain?.message} {...form.register("domain")} />
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={adding}>
              {adding ? "Adding..." : "Add Account"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
