import { LoaderCircleIcon } from "lucide-react";

/** The last row of a list while its next page is fetched. */
export function LoadingMore({ text }: { text: string }) {
  return (
    <div className="flex items-center justify-center gap-2 py-2 text-sm text-muted-foreground">
      <LoaderCircleIcon className="size-4 animate-spin" />
      {text}
    </div>
  );
}
