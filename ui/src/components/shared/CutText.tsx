import { cn } from "@/lib/utils";

/**
 * A free text of a record (a name, an e-mail address, a URL) in a table cell or a choice: one
 * line cut with an ellipsis at its box's width (16rem unless the class says otherwise), the
 * whole text on hover. A long name then leaves the other columns where they are.
 */
export function CutText({ text, className }: { text: string; className?: string }) {
  return (
    <span title={text} className={cn("block max-w-64 truncate", className)}>
      {text}
    </span>
  );
}
