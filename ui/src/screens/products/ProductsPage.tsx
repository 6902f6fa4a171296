import { PackageIcon } from "lucide-react";
import { useEffect } from "react";
import type { ProductResponse } from "@/api/product";
import { listFailureMessage } from "@/components/lists/ListErrorAlert";
import { ListPage } from "@/components/lists/ListPage";
import { usePageDialogState } from "@/components/shared/usePageDialogState";
import { Card, CardContent } from "@/components/ui/Card";
import { productStore, useProductCodeSupport } from "@/stores/resources";
import { DeleteProductDialog } from "./DeleteProductDialog";
import { ProductDetailsDialog } from "./ProductDetailsDialog";
import { CreateProductDialog, EditProductDialog } from "./ProductFormDialogs";
import { ProductTable } from "./ProductTable";

/** The failure card; the host's reason under it, since trying again cannot mend a refused token. */
function ProductsFailure({ error }: { error: unknown }) {
  const reason = listFailureMessage(error, "");
  return (
    <Card>
      <CardContent className="flex flex-col items-center gap-3 py-12 text-center">
        <PackageIcon className="size-10 text-muted-foreground" />
        <h3 className="text-lg font-semibold">Failed to load products</h3>
        <p className="text-sm text-muted-foreground">There was an error loading your products. Please try again.</p>
        {reason && <p className="text-sm text-destructive">{reason}</p>}
      </CardContent>
    </Card>
  );
}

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
      failure={pages.error && <ProductsFailure error={pages.error} />}
      headerOverFailure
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
