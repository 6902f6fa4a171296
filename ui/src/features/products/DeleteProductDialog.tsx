import type { ProductResponse } from "./productApi";
import { TypeToConfirmDialog, confirmationTarget, deletionTexts, namedRecordFacts } from "@/components/shared/TypeToConfirmDialog";
import { failureDetail } from "@/lib/failureText";
import { toastIfRecordGone } from "@/lib/failureToast";
import { productStore } from "./productStore";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

export function DeleteProductDialog({ record: product, ...dialog }: RecordDialogProps<ProductResponse>) {
  const remove = productStore.useChange<string, null>("delete");
  if (!product) return null;
  const target = confirmationTarget(product.name, product.id);
  const byId = target === product.id && target !== product.name;

  const confirm = async () => {
    try {
      await remove.mutateAsync(product.id);
      return true;
    } catch (failure) {
      if (toastIfRecordGone(failure)) return true;
      console.error("Failed to delete product:", failure);
      const detail = failureDetail(failure);
      window.alert(`Failed to delete product. Please try again.${detail ? `\n\n${detail}` : ""}`);
      return false;
    }
  };

  return (
    <TypeToConfirmDialog
      {...dialog}
      target={target}
      facts={namedRecordFacts("Product", product, product.code ? [{ label: "Product Code", value: product.code, mono: true }] : [])}
      texts={deletionTexts(
        "Product",
        "All associated licenses, policies, and data will also be permanently deleted.",
        byId ? "Enter product ID" : "Enter product name",
      )}
      onConfirm={confirm}
    />
  );
}
