import { useController, type Control, type FieldValues, type Path } from "react-hook-form";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/Select";
import { optionsKeeping, type ChoiceOption, type Spelling } from "@/lib/vocabulary";
import { cn } from "@/lib/utils";

/**
 * A form's choice of one value. A value none of the options stands for (a record's word this
 * form does not offer, a record beyond the first page of a look-up) is shown as its own option,
 * so the field never reads blank and the value goes back as it came.
 */
export function ChoiceSelect({
  id,
  label,
  value,
  options,
  placeholder,
  onChange,
  disabled,
  invalid,
  className,
  otherLabel,
}: {
  id?: string;
  /** The accessible name, where no label element names the choice. */
  label?: string;
  value: string | null | undefined;
  options: readonly ChoiceOption[];
  placeholder: string;
  onChange: (value: string) => void;
  disabled?: boolean;
  invalid?: boolean;
  className?: string;
  /** How a held value no option stands for reads (a service word); as it is unless given. */
  otherLabel?: Spelling;
}) {
  return (
    <Select value={value ?? ""} onValueChange={onChange} disabled={disabled}>
      <SelectTrigger id={id} aria-label={label} className={cn(className)} aria-invalid={invalid ? true : undefined}>
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent>
        {optionsKeeping(options, [value], otherLabel).map((option) => (
          <SelectItem key={option.value} value={option.value}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

/** A ChoiceSelect bound to one field of a form. */
export function FormChoice<V extends FieldValues>({
  control,
  name,
  ...choice
}: { control: Control<V>; name: Path<V> } & Omit<Parameters<typeof ChoiceSelect>[0], "value" | "onChange">) {
  const { field } = useController({ control, name });
  return <ChoiceSelect {...choice} value={field.value as string | null} onChange={field.onChange} />;
}
