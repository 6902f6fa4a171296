import { classesOn } from "@/lib/utils";

const cutClasses = classesOn("block max-w-64 truncate");

/**
 * A free text of a record (a name, an e-mail address, a URL) in a table cell or a choice: one
 * line cut with an ellipsis at its box's width (16rem unless the class says otherwise), the
 * whole text on hover. A long name then leaves the other columns where they are.
 */
export function CutText({ text, className }: { text: string; className?: string }) {
  return (
    <span title={text} className={cutClasses(className)}>
      {text}
    </span>
  );
}
