import { ActivityIcon, PlusIcon } from "lucide-react";
import { useEffect, useState } from "react";
import { useNavigate } from "react-router";
import logo from "@/assets/logo.png";
import { ListFailure } from "@/components/lists/ListFailure";
import { Button } from "@/components/ui/Button";
import { AddAccountDialog, StoreNotice } from "@/features/accounts";
import { useAccountState } from "@/stores/accounts";

/** The only screen while the host holds no account or no active one. */
export function WelcomePage() {
  const navigate = useNavigate();
  const { isLoading, error, hasAccounts, activeAccount, retry, isFetching } = useAccountState();
  const [dialogOpen, setDialogOpen] = useState(false);

  useEffect(() => {
    if (!isLoading && hasAccounts && activeAccount) navigate("/dashboard");
  }, [isLoading, hasAccounts, activeAccount, navigate]);

  if (isLoading) {
    return (
      <main className="flex h-full flex-col items-center justify-center gap-3">
        <ActivityIcon className="size-8 animate-pulse text-primary" />
        <p className="text-muted-foreground">Loading your accounts...</p>
      </main>
    );
  }

  if (error) {
    return (
      <main className="flex h-full items-center justify-center p-6">
        <ListFailure what="accounts" error={error} onRetry={() => void retry()} retrying={isFetching} />
      </main>
    );
  }

  return (
    <main className="flex min-h-[80vh] items-center justify-center p-6">
      <div className="flex max-w-lg flex-col items-center gap-6 text-center">
        <StoreNotice />
        <img src={logo} alt="Quorlan Logo" className="size-24 rounded-2xl shadow-md" />
        <div className="space-y-3">
          <h1 className="text-3xl font-bold tracking-tight">Welcome to Quorlan</h1>
          <p className="text-lg text-muted-foreground">
            Get started by connecting your first Keygen account to manage licenses, products, and
            more.
          </p>
        </div>
        <Button size="lg" onClick={() => setDialogOpen(true)}>
          <PlusIcon />
          Connect Your First Account
        </Button>
      </div>
      <AddAccountDialog open={dialogOpen} onOpenChange={setDialogOpen} />
    </main>
  );
}
