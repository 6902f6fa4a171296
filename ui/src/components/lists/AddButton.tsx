import { PlusIcon } from "lucide-react";
import { Button } from "@/components/ui/Button";

/** The add button at the right of a list card's header. */
export function AddButton({ text, onClick }: { text: string; onClick: () => void }) {
  return (
    <Button size="sm" className="min-w-[120px]" onClick={onClick}>
      <PlusIcon />
      {text}
    </Button>
  );
}
