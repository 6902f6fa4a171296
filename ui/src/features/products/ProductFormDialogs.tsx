import type { UpdateInput } from "@/api/common";
import type { CreateProductRequestDto, ProductResponse, UpdateProductRequestDto } from "./productApi";
import { SavingFormDialog } from "@/components/forms/FormDialog";
import { jsonToText } from "@/components/forms/jsonText";
import { PRODUCT_FORM_ID, ProductForm, type ProductFormResult, type ProductFormValues } from "./ProductForm";
import { generateProductCode } from "./productCode";
import { productStore, useProductCodeSupport } from "./productStore";

const WIDTH = "sm:max-w-[525px]";

function describedFields(values: ProductFormResult) {
  return {
    name: values.name,
    distribution_strategy: values.distribution_strategy,
    platforms: values.platforms,
    url: values.url || null,
    metadata: values.metadata as CreateProductRequestDto["metadata"],
  };
}

export function CreateProductDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { supported } = useProductCodeSupport();
  const create = productStore.useChange<CreateProductRequestDto, ProductResponse>("create");
  return (
    <SavingFormDialog
      open={open}
      onClose={onClose}
      texts={{
        title: "Create New Product",
        description: "Add a new product to your Quorlan account.",
        submitText: "Create Product",
        busyText: "Creating...",
      }}
      failureText="Failed to create product"
      successText={(product) => `Product "${product.name}" created successfully!`}
      save={(values: ProductFormResult) =>
        create.mutateAsync({
          ...describedFields(values),
          code: supported ? values.code || generateProductCode(values.name) : "",
          permissions: [],
        })
      }
      busy={create.isPending}
      formId={PRODUCT_FORM_ID}
      className={WIDTH}
    >
      {(submit) => (
        <ProductForm onSubmit={submit} disabled={create.isPending} hideCodeField={!supported} showSubmitButton={false} />
      )}
    </SavingFormDialog>
  );
}

function formValuesOf(product: ProductResponse): ProductFormValues {
  return {
    name: product.name,
    code: product.code ?? "",
    distribution_strategy: product.distribution_strategy ?? "licensed",
    platforms: product.platforms ?? [],
    url: product.url ?? "",
    permissions: product.permissions ?? [],
    metadata: jsonToText(product.metadata),
  };
}

export function EditProductDialog({
  open,
  onClose,
  product,
}: {
  open: boolean;
  onClose: () => void;
  product: ProductResponse | undefined;
}) {
  const { supported } = useProductCodeSupport();
  const update = productStore.useChange<UpdateInput<UpdateProductRequestDto>, ProductResponse>("update");
  if (!product) return null;
  return (
    <SavingFormDialog
      open={open}
      onClose={onClose}
      texts={{
        title: "Edit Product",
        description: "Update the product information.",
        submitText: "Update Product",
        busyText: "Updating...",
      }}
      failureText="Failed to update product"
      successText={(updated) => `Product "${updated.name}" updated successfully!`}
      save={(values: ProductFormResult) =>
        update.mutateAsync([
          product.id,
          { ...describedFields(values), code: values.code || null, permissions: values.permissions },
        ])
      }
      busy={update.isPending}
      formId={PRODUCT_FORM_ID}
      className={WIDTH}
      clearAlertOnOpen
    >
      {(submit) => (
        <ProductForm
          onSubmit={submit}
          initialValues={formValuesOf(product)}
          disabled={update.isPending}
          hideCodeGeneration={!supported}
          showSubmitButton={false}
        />
      )}
    </SavingFormDialog>
  );
}
