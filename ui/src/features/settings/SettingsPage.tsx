import { PageHeader } from "@/components/shared/PageHeader";
import { useAccountState } from "@/stores/accounts";
import { AccountInformationCard } from "./AccountInformationCard";
import { DangerZoneCard } from "./DangerZoneCard";

export function SettingsPage() {
  const { activeAccount } = useAccountState();
  return (
    <>
      <PageHeader title="Settings" />
      {activeAccount ? (
        <div className="flex min-h-0 flex-col gap-6 overflow-auto">
          <AccountInformationCard account={activeAccount} />
          <DangerZoneCard account={activeAccount} />
        </div>
      ) : (
        <div className="flex flex-1 items-center justify-center text-muted-foreground">No active account</div>
      )}
    </>
  );
}
