import { zodResolver } from "@hookform/resolvers/zod";
import { RefreshCwIcon } from "lucide-react";
import { Controller, useForm } from "react-hook-form";
import { z } from "zod";
import type { JsonValue } from "@/api/common";
import { FormChoice } from "@/components/forms/ChoiceSelect";
import { FormItem } from "@/components/forms/FormItem";
import { isAbsoluteUrl } from "@/components/forms/fieldText";
import { blankOrJson, isBlankOrJson } from "@/components/forms/jsonText";
import { Button } from "@/components/ui/Button";
import { Checkbox } from "@/components/ui/Checkbox";
import { Input } from "@/components/ui/Input";
import { Label } from "@/components/ui/Label";
import { Textarea } from "@/components/ui/Textarea";
import { optionsKeeping } from "@/lib/vocabulary";
import { DISTRIBUTION_STRATEGIES, OFFERED_PLATFORMS } from "./ProductDisplay";
import { generateProductCode } from "./productCode";

const productFormSchema = z.object({
  name: z.string().min(1, "Product name is required").min(2, "Product name must be at least 2 characters"),
  code: z.string(),
  // A word the form does not offer stays as it came.
  distribution_strategy: z.string(),
  platforms: z.array(z.string()),
  url: z.string().refine((url) => url === "" || isAbsoluteUrl(url), "Please enter a valid URL"),
  metadata: z.string(),
  permissions: z.array(z.string()),
});

export type ProductFormValues = z.infer<typeof productFormSchema>;

/** What the form hands its owner: the metadata parsed. */
export type ProductFormResult = Omit<ProductFormValues, "metadata"> & { metadata: JsonValue };

export const EMPTY_PRODUCT_FORM: ProductFormValues = {
  name: "",
  code: "",
  distribution_strategy: "licensed",
  platforms: [],
  url: "",
  metadata: "",
  permissions: [],
};

export const PRODUCT_FORM_ID = "product-form";

export function ProductForm({
  onSubmit,
  initialValues,
  disabled = false,
  hideCodeGeneration = false,
  hideCodeField = false,
  submitText = "Save Product",
  showSubmitButton = true,
}: {
  onSubmit: (values: ProductFormResult) => void;
  initialValues?: Partial<ProductFormValues>;
  disabled?: boolean;
  hideCodeGeneration?: boolean;
  hideCodeField?: boolean;
  submitText?: string;
  showSubmitButton?: boolean;
}) {
  const form = useForm<ProductFormValues>({
    resolver: zodResolver(productFormSchema),
    defaultValues: { ...EMPTY_PRODUCT_FORM, ...initialValues },
  });
  const { register, control, formState, setError, setValue, getValues, handleSubmit } = form;
  const errors = formState.errors;

  const submit = handleSubmit((values) => {
    // Spaces only are not JSON either; an empty box means no metadata.
    if (values.metadata !== "" && (values.metadata.trim() === "" || !isBlankOrJson(values.metadata))) {
      setError("metadata", { message: "Invalid JSON format" });
      return;
    }
    onSubmit({ ...values, metadata: values.metadata === "" ? null : blankOrJson(values.metadata) });
  });

  const generate = () => {
    const name = getValues("name");
    console.log("Generating code for product name:", name);
    const code = generateProductCode(name);
    console.log("Generated code:", code);
    setValue("code", code);
  };

  return (
    <form id={PRODUCT_FORM_ID} className="grid gap-5" onSubmit={(event) => void submit(event)} noValidate>
      <FormItem id="product-name" label="Product Name *" error={errors.name?.message}>
        <Input id="product-name" placeholder="Enter product name" disabled={disabled} {...register("name")} />
      </FormItem>

      {!hideCodeField && (
        <FormItem
          id="product-code"
          label="Product Code (Optional)"
          description="Product codes are unique identifiers for your products"
        >
          <div className="flex gap-2">
            <Input
              id="product-code"
              placeholder={hideCodeGeneration ? "Enter product code" : "Enter product code or generate one"}
              disabled={disabled}
              {...register("code")}
            />
            {!hideCodeGeneration && (
              <Button type="button" variant="outline" size="sm" className="h-9" disabled={disabled} onClick={generate}>
                <RefreshCwIcon />
                Generate
              </Button>
            )}
          </div>
        </FormItem>
      )}

      <FormItem id="product-distribution" label="Distribution Strategy">
        <FormChoice
          control={control}
          name="distribution_strategy"
          id="product-distribution"
          options={DISTRIBUTION_STRATEGIES}
          placeholder="Select distribution strategy"
          disabled={disabled}
        />
      </FormItem>

      <div className="grid gap-2">
        <Label>Platforms (Optional)</Label>
        <Controller
          control={control}
          name="platforms"
          render={({ field }) => (
            <div className="grid grid-cols-2 gap-2">
              {optionsKeeping(OFFERED_PLATFORMS, field.value).map((platform) => {
                const id = `product-platform-${platform.value}`;
                const checked = field.value.includes(platform.value);
                return (
                  <div key={platform.value} className="flex items-center gap-2">
                    <Checkbox
                      id={id}
                      checked={checked}
                      disabled={disabled}
                      onCheckedChange={(next) =>
                        field.onChange(
                          next === true
                            ? [...field.value, platform.value]
                            : field.value.filter((value) => value !== platform.value),
                        )
                      }
                    />
                    <Label htmlFor={id} className="font-normal">
                      {platform.label}
                    </Label>
                  </div>
                );
              })}
            </div>
          )}
        />
      </div>

      <FormItem id="product-url" label="Product URL (Optional)" error={errors.url?.message}>
        <Input id="product-url" placeholder="https://example.com" disabled={disabled} {...register("url")} />
      </FormItem>

      <FormItem id="product-metadata" label="Metadata (Optional)" error={errors.metadata?.message}>
        <Textarea
          id="product-metadata"
          rows={3}
          className="font-mono"
          placeholder='{"category": "software", "version": "1.0.0"}'
          disabled={disabled}
          {...register("metadata")}
        />
      </FormItem>

      {showSubmitButton && (
        <Button type="submit" disabled={disabled}>
          {submitText}
        </Button>
      )}
    </form>
  );
}
