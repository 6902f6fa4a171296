import { CheckIcon, CopyIcon } from "lucide-react";
import { Button } from "@/components/ui/Button";
import { useCopyAction, type CopyTexts } from "./useCopyAction";

/** Small icon button beside a value in a details dialog. */
export function CopyButton({
  value,
  label,
  disabled,
  ...texts
}: CopyTexts & { value: string; label: string; disabled?: boolean }) {
  const { copied, copy } = useCopyAction(texts);
  return (
    <Button
      type="button"
      variant="ghost"
      size="iconSm"
      aria-label={label}
      disabled={disabled}
      onClick={() => void copy(value)}
    >
      {copied ? <CheckIcon className="text-green-600" /> : <CopyIcon />}
    </Button>
  );
}
