import type { LicenseResponse } from "./licenseApi";
import { PagedListPage } from "@/components/lists/PagedListPage";
import { usePageDialogState } from "@/components/shared/usePageDialogState";
import { DeleteLicenseDialog, RevokeLicenseDialog } from "./LicenseConfirmDialogs";
import { LicenseDetailsDialog } from "./LicenseDetailsDialog";
import { LicenseFilterBar, licenseFilterCount } from "./LicenseFilterBar";
import { CreateLicenseDialog, EditLicenseDialog } from "./LicenseFormDialogs";
import { LicenseTable, type LicenseRowHandlers } from "./LicenseTable";
import { useLicenseLookups } from "./useLicenseLookups";
import { useLicenseRowActions } from "./useLicenseRowActions";
import { licenseStore } from "./licenseStore";

export function LicensesPage() {
  const { filters, setFilters, clearFilters } = licenseStore.useFilters();
  useLicenseLookups();
  const dialogs = usePageDialogState<LicenseResponse>("licenses");
  const rowActions = useLicenseRowActions();

  const close = dialogs.closeAll;
  const filterBar = (
    <LicenseFilterBar filters={filters} setFilters={setFilters} clearFilters={clearFilters} onCreate={dialogs.openCreate} />
  );
  const handlers: LicenseRowHandlers = {
    ...dialogs.rowDialogs,
    onRevoke: (license) => dialogs.open("revoke", license),
    runAction: (name, license, done) => void rowActions.run(name, license, done),
    isRunning: rowActions.isRunning,
  };
  // The paged list alone: a second list query of the same page would ask for it twice. Names and
  // choices, here and on other screens, come from the unfiltered look-ups.
  return (
    <PagedListPage
      store={licenseStore}
      title="Licenses"
      skeleton={{ columns: 7, rows: 5 }}
      table={(pages) => (
        <LicenseTable pages={pages} filtered={licenseFilterCount(filters) > 0} filterBar={filterBar} handlers={handlers} />
      )}
    >
      <CreateLicenseDialog open={dialogs.isOpen("create")} onClose={close} />
      <LicenseDetailsDialog {...dialogs.props("view")} />
      <EditLicenseDialog {...dialogs.props("edit")} />
      <DeleteLicenseDialog {...dialogs.props("delete")} />
      <RevokeLicenseDialog {...dialogs.props("revoke")} />
    </PagedListPage>
  );
}
