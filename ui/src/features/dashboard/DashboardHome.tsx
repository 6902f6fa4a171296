import { PlusIcon, SettingsIcon } from "lucide-react";
import { useState } from "react";
import { useNavigate, useParams } from "react-router";
import { Button } from "@/components/ui/Button";
import { Card, CardContent } from "@/components/ui/Card";
import { pagePath } from "./navigation";
import { AddAccountDialog } from "@/features/accounts";
import { useAccountState } from "@/stores/accounts";

const QUICK_ACTIONS = [
  { title: "Products", line: "Manage products", page: "products" },
  { title: "Licenses", line: "View licenses", page: "licenses" },
];

export function DashboardHome() {
  const { account = "" } = useParams();
  const navigate = useNavigate();
  const { isLoading, accounts } = useAccountState();
  const [dialogOpen, setDialogOpen] = useState(false);

  if (isLoading) {
    return <div className="flex h-full items-center justify-center">Loading accounts...</div>;
  }

  return (
    <div className="flex min-h-[80vh] items-center justify-center">
      <Card className="w-full max-w-md">
        <CardContent className="flex flex-col gap-6">
          <div className="flex flex-col items-center gap-2 text-center">
            <SettingsIcon className="size-12 text-muted-foreground" />
            <h1 className="text-2xl font-bold">Dashboard</h1>
            <p className="text-muted-foreground">Welcome to your Keygen management dashboard.</p>
          </div>
          {accounts.length > 0 && (
            <div className="space-y-3">
              <h2 className="text-sm font-medium">Quick Actions:</h2>
              <div className="grid grid-cols-2 gap-3">
                {QUICK_ACTIONS.map((action) => (
                  <Button
                    key={action.page}
                    variant="outline"
                    className="flex h-auto flex-col items-start gap-1 p-4"
                    onClick={() => navigate(pagePath(account, action.page))}
                  >
                    <span className="font-medium">{action.title}</span>
                    <span className="text-xs font-normal text-muted-foreground">{action.line}</span>
                  </Button>
                ))}
              </div>
            </div>
          )}
          <Button variant="outline" className="w-full" onClick={() => setDialogOpen(true)}>
            <PlusIcon />
            Add Account
          </Button>
        </CardContent>
      </Card>
      <AddAccountDialog open={dialogOpen} onOpenChange={setDialogOpen} />
    </div>
  );
}
