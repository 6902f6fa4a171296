import { useEffect, useState, type ComponentProps } from "react";
import { Input } from "@/components/ui/Input";

/** The number a number box's text denotes; an empty box is null. */
export function numberFromText(text: string): number | null {
  return text.trim() === "" ? null : Number(text);
}

function textOf(value: number | null | undefined): string {
  return value === null || value === undefined || value === 0 ? "" : String(value);
}

/**
 * A number box over a number-or-null field. It shows nothing for null or 0 and keeps the text
 * as typed while the field holds the number it denotes.
 */
export function NumberField({
  value,
  onChange,
  ...props
}: Omit<ComponentProps<typeof Input>, "value" | "onChange" | "type"> & {
  value: number | null | undefined;
  onChange: (value: number | null) => void;
}) {
  const [text, setText] = useState(() => textOf(value));
  useEffect(() => {
    // Follow changes made outside the box (a reset), not the echo of our own typing.
    if (numberFromText(text) !== (value ?? null) && !(value === 0 && text === "")) {
      setText(textOf(value));
    }
  }, [value]);
  return (
    <Input
      type="number"
      inputMode="decimal"
      value={text}
      onChange={(event) => {
        setText(event.target.value);
        onChange(numberFromText(event.target.value));
      }}
      {...props}
    />
  );
}
