import type { CreateProductRequestDto, ProductResponse, UpdateProductRequestDto } from "./productApi";
import { recordFormDialogs } from "@/components/forms/FormDialog";
import { jsonToText } from "@/components/forms/jsonText";
import { isolating } from "@/components/shared/Isolated";
import { PRODUCT_FORM_ID, ProductForm, type ProductFormResult, type ProductFormValues } from "./ProductForm";
import { generateProductCode } from "./productCode";
import { productStore, useProductCodeSupport } from "./productStore";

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
function productCreateInput(values: ProductFormResult, codeSupported: boolean): CreateProductRequestDto {
  return {
    ...describedFields(values),
    code: codeSupported ? values.code || generateProductCode(values.name) : "",
    permissions: [],
  };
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

function productChanges(_product: ProductResponse, values: ProductFormResult): UpdateProductRequestDto {
  return { ...describedFields(values), code: values.code || null, permissions: values.permissions };
}

export const { Create: CreateProductDialog, Edit: EditProductDialog } = recordFormDialogs({
  form: {
    noun: "Product",
    formId: PRODUCT_FORM_ID,
    className: "sm:max-w-[525px]",
    savedText: (product: ProductResponse, done) => isolating`Product "${product.name}" ${done} successfully!`,
    texts: {
      create: { description: "Add a new product to your Quorlan account." },
      edit: { description: "Update the product information." },
    },
  },
  store: productStore,
  useSetting: () => useProductCodeSupport().supported,
  createInput: productCreateInput,
  updateChanges: productChanges,
  body: ({ kind, record, submit, busy, setting: supported }) =>
    kind === "create" ? (
      <ProductForm onSubmit={submit} disabled={busy} hideCodeField={!supported} showSubmitButton={false} />
    ) : (
      <ProductForm
        onSubmit={submit}
        initialValues={formValuesOf(record)}
        disabled={busy}
        hideCodeGeneration={!supported}
        showSubmitButton={false}
      />
    ),
  edit: { clearAlertOnOpen: true },
});
