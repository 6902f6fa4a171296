import { useEffect, useState } from "react";
import { toast } from "sonner";
import type { CreateProductRequestDto, ProductResponse, UpdateProductRequestDto } from "@/api/product";
import type { UpdateInput } from "@/api/common";
import { jsonToText } from "@/components/forms/jsonText";
import { FormDialogFrame } from "@/components/forms/FormDialogFrame";
import { formFailureText } from "@/lib/failureText";
import { productStore, useProductCodeSupport } from "@/stores/resources";
import { PRODUCT_FORM_ID, ProductForm, type ProductFormResult, type ProductFormValues } from "./ProductForm";
import { generateProductCode } from "./productCode";

export function CreateProductDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { supported } = useProductCodeSupport();
  const create = productStore.useChange<CreateProductRequestDto, ProductResponse>("create");
  // Survives closing by Escape; cleared by the next submit or Cancel.
  const [error, setError] = useState<string | null>(null);

  const submit = async (values: ProductFormResult) => {
    setError(null);
    const input: CreateProductRequestDto = {
      name: values.name,
      code: supported ? values.code || generateProductCode(values.name) : "",
      distribution_strategy: values.distribution_strategy,
      platforms: values.platforms,
      url: values.url || null,
      permissions: [],
      metadata: values.metadata as CreateProductRequestDto["metadata"],
    };
    try {
      const product = await create.mutateAsync(input);
      toast.success(`Product "${product.name}" created successfully!`);
      onClose();
    } catch (failure) {
      console.error("Failed to create product:", failure);
      setError(formFailureText(failure, "Failed to create product"));
    }
  };

  return (
    <FormDialogFrame
      className="sm:max-w-[525px]"
      formId={PRODUCT_FORM_ID}
      open={open}
      onClose={onClose}
      title="Create New Product"
      description="Add a new product to your Quorlan account."
      error={error}
      onCancel={() => {
        setError(null);
        onClose();
      }}
      busy={create.isPending}
      submitText="Create Product"
      busyText="Creating..."
    >
      <ProductForm
        onSubmit={(values) => void submit(values)}
        disabled={create.isPending}
        hideCodeField={!supported}
        showSubmitButton={false}
      />
    </FormDialogFrame>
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
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    if (open) setError(null);
  }, [open]);
  if (!product) return null;

  const submit = async (values: ProductFormResult) => {
    setError(null);
    const changes: UpdateProductRequestDto = {
      name: values.name,
      code: values.code || null,
      distribution_strategy: values.distribution_strategy,
      platforms: values.platforms,
      url: values.url || null,
      permissions: values.permissions,
      metadata: values.metadata as UpdateProductRequestDto["metadata"],
    };
    try {
      const updated = await update.mutateAsync([product.id, changes]);
      toast.success(`Product "${updated.name}" updated successfully!`);
      onClose();
    } catch (failure) {
      console.error("Failed to update product:", failure);
      setError(formFailureText(failure, "Failed to update product"));
    }
  };

  return (
    <FormDialogFrame
      className="sm:max-w-[525px]"
      formId={PRODUCT_FORM_ID}
      open={open}
      onClose={onClose}
      title="Edit Product"
      description="Update the product information."
      error={error}
      onCancel={onClose}
      busy={update.isPending}
      submitText="Update Product"
      busyText="Updating..."
    >
      <ProductForm
        onSubmit={(values) => void submit(values)}
        initialValues={formValuesOf(product)}
        disabled={update.isPending}
        hideCodeGeneration={!supported}
        showSubmitButton={false}
      />
    </FormDialogFrame>
  );
}
