import { CheckIcon, ChevronsUpDownIcon, PlusIcon } from "lucide-react";
import { useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { Button } from "@/components/ui/Button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "@/components/ui/DropdownMenu";
import { cn } from "@/lib/utils";
import { AddAccountDialog } from "@/features/accounts";
import { useAccountState } from "@/stores/accounts";
import { pathAfterSwitch } from "./navigation";
import { useSidebar } from "@/components/sidebar/sidebarState";

export function AccountSwitcher() {
  const navigate = useNavigate();
  const location = useLocation();
  const { state, isMobile } = useSidebar();
  const { accounts, activeAccount, switchAccount } = useAccountState();
  const [dialogOpen, setDialogOpen] = useState(false);
  const collapsed = state === "collapsed" && !isMobile;

  const choose = async (recordId: string) => {
    try {
      await switchAccount.mutateAsync(recordId);
    } catch (error) {
      console.error("Failed to switch account:", error);
      return;
    }
    navigate(pathAfterSwitch(location.pathname, recordId));
  };

  return (
    <>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button
            variant="outline"
            className={cn(
              "h-12 bg-background",
              collapsed ? "mx-auto size-12 p-0" : "w-full justify-between px-3",
            )}
          >
            {/* Named by its text; collapsed, only a reader hears the account's whole name. */}
            {collapsed ? (
              <span className="flex size-8 items-center justify-center rounded-full bg-primary text-sm font-semibold text-primary-foreground">
                <span aria-hidden>{activeAccount?.name ? activeAccount.name.charAt(0).toUpperCase() : "?"}</span>
                <span className="sr-only">{activeAccount ? activeAccount.name : "Select Account"}</span>
              </span>
            ) : (
              <>
                <span className="flex min-w-0 flex-col items-start text-left">
                  <span className="w-full truncate font-semibold">
                    {activeAccount ? activeAccount.name : "Select Account"}
                  </span>
                  <span className="w-full truncate text-xs font-normal text-muted-foreground">
                    {activeAccount ? activeAccount.account_id : "No account selected"}
                  </span>
                </span>
                <ChevronsUpDownIcon className="text-muted-foreground" />
              </>
            )}
            <span className="sr-only">, switch account</span>
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent
          align="start"
          className="w-(--radix-dropdown-menu-trigger-width) min-w-56"
        >
          <DropdownMenuLabel>Accounts</DropdownMenuLabel>
          <DropdownMenuSeparator />
          {accounts.map((record) => (
            <DropdownMenuItem key={record.id} onSelect={() => void choose(record.id)}>
              <span className="flex min-w-0 flex-1 flex-col">
                <span className="truncate font-medium">{record.name}</span>
                <span className="truncate text-xs text-muted-foreground">{record.account_id}</span>
              </span>
              {record.id === activeAccount?.id && <CheckIcon className="ml-auto text-foreground" />}
            </DropdownMenuItem>
          ))}
          <DropdownMenuSeparator />
          <DropdownMenuItem onSelect={() => setDialogOpen(true)}>
            <PlusIcon />
            Add Account
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
      <AddAccountDialog open={dialogOpen} onOpenChange={setDialogOpen} />
    </>
  );
}
