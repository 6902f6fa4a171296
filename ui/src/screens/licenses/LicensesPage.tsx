import type { LicenseResponse } from "@/api/license";
import { ListPage, failureOf } from "@/components/lists/ListPage";
import { usePageDialogState } from "@/components/shared/usePageDialogState";
import { licenseStore } from "@/stores/resources";
import { DeleteLicenseDialog, RevokeLicenseDialog } from "./LicenseConfirmDialogs";
import { LicenseDetailsDialog } from "./LicenseDetailsDialog";
import { LicenseFilterBar, licenseFilterCount } from "./LicenseFilterBar";
import { CreateLicenseDialog, EditLicenseDialog } from "./LicenseFormDialogs";
import { LicenseTable } from "./LicenseTable";
import { useLicenseLookupRefresh } from "./useLicenseLookups";
import { useLicenseRowActions } from "./useLicenseRowActions";

export function LicensesPage() {
  // The paged list alone: a second list query of the same page would ask for it twice. Names and
  // choices, here and on other screens, come from the unfiltered look-ups.
  const pages = licenseStore.usePages();
  const { filters, setFilters, clearFilters } = licenseStore.useFilters();
  useLicenseLookupRefresh();
  const dialogs = usePageDialogState<LicenseResponse>("licenses");
  const rowActions = useLicenseRowActions();

  const close = dialogs.closeAll;
  return (
    <ListPage
      title="Licenses"
      loading={pages.isPending && pages.isFetching}
      skeleton={{ columns: 7, rows: 5 }}
      failure={failureOf(pages)}
    >
      <LicenseTable
        pages={pages}
        filtered={licenseFilterCount(filters) > 0}
        filterBar={
          <LicenseFilterBar
            filters={filters}
            setFilters={setFilters}
            clearFilters={clearFilters}
            onCreate={dialogs.openCreate}
          />
        }
        handlers={{
          onView: dialogs.openView,
          onEdit: dialogs.openEdit,
          onRevoke: (license) => dialogs.open("revoke", license),
          onDelete: dialogs.openDelete,
          runAction: (name, license, done) => void rowActions.run(name, license, done),
          isRunning: rowActions.isRunning,
        }}
      />
      <CreateLicenseDialog open={dialogs.isOpen("create")} onClose={close} />
      <LicenseDetailsDialog open={dialogs.isOpen("view")} onClose={close} license={dialogs.selected} />
      <EditLicenseDialog open={dialogs.isOpen("edit")} onClose={close} license={dialogs.selected} />
      <DeleteLicenseDialog open={dialogs.isOpen("delete")} onClose={close} license={dialogs.selected} />
      <RevokeLicenseDialog open={dialogs.isOpen("revoke")} onClose={close} license={dialogs.selected} />
    </ListPage>
  );
}
