import { useEffect } from "react";
import type { ProductResponse } from "@/api/product";
import { ListPage, failureOf } from "@/components/lists/ListPage";
import { usePageDialogState } from "@/components/shared/usePageDialogState";
import { productStore, useProductCodeSupport } from "@/stores/resources";
import { DeleteProductDialog } from "./DeleteProductDialog";
import { ProductDetailsDialog } from "./ProductDetailsDialog";
import { CreateProductDialog, EditProductDialog } from "./ProductFormDialogs";
import { ProductTable } from "./ProductTable";

export function ProductsPage() {
  const pages = productStore.usePages();
  const codeSupport = useProductCodeSupport();
  const dialogs = usePageDialogState<ProductResponse>("products");
  const { refetch: refetchCodeSupport } = codeSupport;
  useEffect(() => {
    void refetchCodeSupport();
  }, [refetchCodeSupport]);
  useEffect(() => {
    if (pages.error) console.error("Products error:", pages.error);
  }, [pages.error]);

  const close = dialogs.closeAll;
  return (
    <ListPage
      title="Products"
      loading={pages.isPending && pages.isFetching}
      skeleton={{ columns: 5, rows: 3 }}
      failure={failureOf(pages)}
    >
      <ProductTable
        pages={pages}
        withCode={codeSupport.supported}
        onCreate={dialogs.openCreate}
        dialogs={{ onView: dialogs.openView, onEdit: dialogs.openEdit, onDelete: dialogs.openDelete }}
      />
      <CreateProductDialog open={dialogs.isOpen("create")} onClose={close} />
      <ProductDetailsDialog open={dialogs.isOpen("view")} onClose={close} product={dialogs.selected} />
      <EditProductDialog open={dialogs.isOpen("edit")} onClose={close} product={dialogs.selected} />
      <DeleteProductDialog open={dialogs.isOpen("delete")} onClose={close} product={dialogs.selected} />
    </ListPage>
  );
}
