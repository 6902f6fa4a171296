import { useState } from "react";
import type { PolicyResponse } from "./policyApi";
import { PagedListPage } from "@/components/lists/PagedListPage";
import { DEFAULT_PAGE_SIZE } from "@/stores/resourceStore";
import { usePageDialogState } from "@/components/shared/usePageDialogState";
import { DeletePolicyDialog } from "./DeletePolicyDialog";
import { PolicyDetailsDialog } from "./PolicyDetailsDialog";
import { CreatePolicyDialog, EditPolicyDialog } from "./PolicyFormDialogs";
import { PolicyTable } from "./PolicyTable";
import { productLookup } from "@/features/products";
import { policyStore } from "./policyStore";

export function PoliciesPage() {
  productLookup.useChoices();
  const { filters, setFilters } = policyStore.useFilters();
  const dialogs = usePageDialogState<PolicyResponse>("policies");
  const [showAdvanced, setShowAdvanced] = useState(false);

  const close = dialogs.closeAll;
  const onProductFilter = (productId: string | null) => setFilters({ product_id: productId, limit: filters.limit ?? DEFAULT_PAGE_SIZE });
  return (
    // The paged list alone: a second list query of the same page would ask for it twice. The
    // license screens' policy names and choices come from the unfiltered look-up instead.
    <PagedListPage
      store={policyStore}
      title="Policies"
      skeleton={{ columns: 4, rows: 5 }}
      table={(pages) => (
        <PolicyTable
          pages={pages}
          productId={filters.product_id ?? null}
          onProductFilter={onProductFilter}
          onCreate={dialogs.openCreate}
          dialogs={dialogs.rowDialogs}
        />
      )}
    >
      <CreatePolicyDialog open={dialogs.isOpen("create")} onClose={close} />
      <PolicyDetailsDialog
        {...dialogs.props("view")}
        showAdvanced={showAdvanced}
        onToggleAdvanced={() => setShowAdvanced(!showAdvanced)}
      />
      <EditPolicyDialog {...dialogs.props("edit")} />
      <DeletePolicyDialog {...dialogs.props("delete")} />
    </PagedListPage>
  );
}
