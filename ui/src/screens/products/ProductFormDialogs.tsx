import { CircleAlertIcon, LoaderCircleIcon } from "lucide-react";
import { useEffect, useState } from "react";
import { toast } from "sonner";
import type { CreateProductRequestDto, ProductResponse, UpdateProductRequestDto } from "@/api/product";
import type { UpdateInput } from "@/api/common";
import { jsonToText } from "@/components/forms/jsonText";
import { Alert, AlertDescription } from "@/components/ui/alert";
import { Button } from "@/components/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/components/ui/dialog";
import { formFailureText } from "@/lib/failureText";
import { productStore, useProductCodeSupport } from "@/stores/resources";
import { PRODUCT_FORM_ID, ProductForm, type ProductFormResult, type ProductFormValues } from "./ProductForm";
import { generateProductCode } from "./productCode";

/** The frame both product dialogs share: the failure alert, the form and the footer. */
function ProductFormDialog({
  open,
  onClose,
  title,
  description,
  error,
  onCancel,
  running,
  submitText,
  runningText,
  form,
}: {
  open: boolean;
  onClose: () => void;
  title: string;
  description: string;
  error: string | null;
  onCancel: () => void;
  running: boolean;
  submitText: string;
  runningText: string;
  form: React.ReactNode;
}) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className="flex max-h-[80vh] flex-col sm:max-w-[525px]">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        <div className="-mx-6 flex-1 space-y-4 overflow-y-auto px-6 py-1">
          {error && (
            <Alert variant="destructive">
              <CircleAlertIcon />
              <AlertDescription>{error}</AlertDescription>
            </Alert>
          )}
          {form}
        </div>
        <DialogFooter>
          <Button type="button" variant="outline" disabled={running} onClick={onCancel}>
            Cancel
          </Button>
          <Button type="submit" form={PRODUCT_FORM_ID} disabled={running}>
            {running && <LoaderCircleIcon className="animate-spin" />}
            {running ? runningText : submitText}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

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
    <ProductFormDialog
      open={open}
      onClose={onClose}
      title="Create New Product"
      description="Add a new product to your Quorlan account."
      error={error}
      onCancel={() => {
        setError(null);
        onClose();
      }}
      running={create.isPending}
      submitText="Create Product"
      runningText="Creating..."
      form={
        <ProductForm
          onSubmit={(values) => void submit(values)}
          disabled={create.isPending}
          hideCodeField={!supported}
          showSubmitButton={false}
        />
      }
    />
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
    <ProductFormDialog
      open={open}
      onClose={onClose}
      title="Edit Product"
      description="Update the product information."
      error={error}
      onCancel={onClose}
      running={update.isPending}
      submitText="Update Product"
      runningText="Updating..."
      form={
        <ProductForm
          onSubmit={(values) => void submit(values)}
          initialValues={formValuesOf(product)}
          disabled={update.isPending}
          hideCodeGeneration={!supported}
          showSubmitButton={false}
        />
      }
    />
  );
}
