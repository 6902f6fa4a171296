import { useId, type ComponentProps } from "react";
import { Input } from "./Input";
import { Label } from "./Label";

/** A labelled text input with its validation message under it. */
export function FormField({
  label,
  error,
  ...inputProps
}: ComponentProps<typeof Input> & { label: string; error?: string }) {
  const id = useId();
  const messageId = `${id}-message`;
  return (
    <div className="grid gap-2">
      <Label htmlFor={id} className={error ? "text-destructive" : undefined}>
        {label}
      </Label>
      <Input
        id={id}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? messageId : undefined}
        {...inputProps}
      />
      {error && (
        <p id={messageId} className="text-sm text-destructive">
          {error}
        </p>
      )}
    </div>
  );
}
