import { Trash2Icon } from "lucide-react";
import { useState } from "react";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import type { AccountConfig } from "@/api/settings";
import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  AlertDialogTrigger,
} from "@/components/ui/AlertDialog";
import { Isolated } from "@/components/shared/Isolated";
import { Button } from "@/components/ui/Button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/Card";
import { dataFailureText } from "@/lib/failureText";
import { toastFailure } from "@/lib/failureToast";
import { useAccountState } from "@/stores/accounts";

export function DangerZoneCard({ account }: { account: AccountConfig }) {
  const navigate = useNavigate();
  const { removeAccount } = useAccountState();
  const [removing, setRemoving] = useState(false);
  const [open, setOpen] = useState(false);

  const remove = async () => {
    setOpen(false);
    setRemoving(true);
    try {
      await removeAccount.mutateAsync(account.id);
      toast.success("Account deleted successfully");
      navigate("/");
    } catch (error) {
      console.error("Failed to delete account:", error);
      toastFailure(dataFailureText(error, "Failed to delete account"), error);
    } finally {
      setRemoving(false);
    }
  };

  return (
    <Card className="border-red-200">
      <CardHeader>
        <CardTitle className="text-red-600">Danger Zone</CardTitle>
        <CardDescription>Irreversible actions that will affect your account data</CardDescription>
      </CardHeader>
      <CardContent className="space-y-4">
        <p className="text-sm text-red-600">
          Remove this account from your local device. This will delete all local data and you'll
          need to re-add the account to use it again.
        </p>
        <AlertDialog open={open} onOpenChange={setOpen}>
          <AlertDialogTrigger asChild>
            <Button variant="destructive" disabled={removing}>
              <Trash2Icon />
              {removing ? "Deleting..." : "Delete Account"}
            </Button>
          </AlertDialogTrigger>
          <AlertDialogContent>
            <AlertDialogHeader>
              <AlertDialogTitle>Are you absolutely sure?</AlertDialogTitle>
              <AlertDialogDescription asChild>
                <div className="space-y-3">
                  <p>
                    This action will remove the account "<Isolated>{account.name}</Isolated>" from your local device.
                    All local data will be deleted and you'll need to re-add the account with your
                    credentials to use it again.
                  </p>
                  <p className="font-bold">This action cannot be undone.</p>
                </div>
              </AlertDialogDescription>
            </AlertDialogHeader>
            <AlertDialogFooter>
              <AlertDialogCancel>Cancel</AlertDialogCancel>
              <Button variant="destructive" onClick={() => void remove()}>
                Delete Account
              </Button>
            </AlertDialogFooter>
          </AlertDialogContent>
        </AlertDialog>
      </CardContent>
    </Card>
  );
}
