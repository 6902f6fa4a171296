import { useEffect } from "react";
import type { ProductResponse } from "./productApi";
import { PagedListPage } from "@/components/lists/PagedListPage";
import { usePageDialogState } from "@/components/shared/usePageDialogState";
import { DeleteProductDialog } from "./DeleteProductDialog";
import { ProductDetailsDialog } from "./ProductDetailsDialog";
import { CreateProductDialog, EditProductDialog } from "./ProductFormDialogs";
import { ProductTable } from "./ProductTable";
import { productStore, useProductCodeSupport } from "./productStore";

export function ProductsPage() {
  const codeSupport = useProductCodeSupport();
  const dialogs = usePageDialogState<ProductResponse>("products");
  const { refetch: refetchCodeSupport } = codeSupport;
  useEffect(() => {
    void refetchCodeSupport();
  }, [refetchCodeSupport]);

  const close = dialogs.closeAll;
  return (
    <PagedListPage
      store={productStore}
      title="Products"
      skeleton={{ columns: 5, rows: 3 }}
      failureLog="Products error:"
      table={(pages) => (
        <ProductTable pages={pages} withCode={codeSupport.supported} onCreate={dialogs.openCreate} dialogs={dialogs.rowDialogs} />
      )}
    >
      <CreateProductDialog open={dialogs.isOpen("create")} onClose={close} />
      <ProductDetailsDialog {...dialogs.props("view")} />
      <EditProductDialog {...dialogs.props("edit")} />
      <DeleteProductDialog {...dialogs.props("delete")} />
    </PagedListPage>
  );
}
