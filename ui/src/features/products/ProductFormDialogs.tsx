import type { UpdateInput } from "@/api/common";
import type { CreateProductRequestDto, ProductResponse, UpdateProductRequestDto } from "./productApi";
import { RecordFormDialog, type RecordForm } from "@/components/forms/FormDialog";
import type { DialogProps, RecordDialogProps } from "@/components/shared/recordDialog";
import { jsonToText } from "@/components/forms/jsonText";
import { PRODUCT_FORM_ID, ProductForm, type ProductFormResult, type ProductFormValues } from "./ProductForm";
import { generateProductCode } from "./productCode";
import { productStore, useProductCodeSupport } from "./productStore";

const PRODUCT_FORM: RecordForm<ProductResponse> = {
  noun: "Product",
  formId: PRODUCT_FORM_ID,
  className: "sm:max-w-[525px]",
  savedText: (product, done) => `Product "${product.name}" ${done} successfully!`,
  texts: {
    create: { description: "Add a new product to your Quorlan account." },
    edit: { description: "Update the product information." },
  },
};

function describedFields(values: ProductFormResult) {
  return {
    name: values.name,
    distribution_strategy: values.distribution_strategy,
    platforms: values.platforms,
    url: values.url || null,
    metadata: values.metadata as CreateProductRequestDto["metadata"],
  };
}

/** Without code support the service is sent no code; with it, a blank code is made from the name. */
function productCreate(codeSupported: boolean) {
  return (values: ProductFormResult): CreateProductRequestDto => ({
    ...describedFields(values),
    code: codeSupported ? values.code || generateProductCode(values.name) : "",
    permissions: [],
  });
}

export function CreateProductDialog(props: DialogProps) {
  const { supported } = useProductCodeSupport();
  const create = productStore.useChange<CreateProductRequestDto, ProductResponse>("create");
  return (
    <RecordFormDialog {...props} kind="create" form={PRODUCT_FORM} change={create} input={productCreate(supported)}>
      {(submit) => (
        <ProductForm onSubmit={submit} disabled={create.isPending} hideCodeField={!supported} showSubmitButton={false} />
      )}
    </RecordFormDialog>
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

function productUpdate(product: ProductResponse) {
  return (values: ProductFormResult): UpdateInput<UpdateProductRequestDto> => [
    product.id,
    { ...describedFields(values), code: values.code || null, permissions: values.permissions },
  ];
}

export function EditProductDialog({ record: product, ...dialog }: RecordDialogProps<ProductResponse>) {
  const { supported } = useProductCodeSupport();
  const update = productStore.useChange<UpdateInput<UpdateProductRequestDto>, ProductResponse>("update");
  if (!product) return null;
  return (
    <RecordFormDialog {...dialog} kind="edit" form={PRODUCT_FORM} change={update} input={productUpdate(product)} clearAlertOnOpen>
      {(submit) => (
        <ProductForm
          onSubmit={submit}
          initialValues={formValuesOf(product)}
          disabled={update.isPending}
          hideCodeGeneration={!supported}
          showSubmitButton={false}
        />
      )}
    </RecordFormDialog>
  );
}
