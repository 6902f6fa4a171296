import type { ComponentProps } from "react";
import { classesOn, cn } from "@/lib/utils";

// The lines between rows are the cells' own borders, the table's borders kept apart: collapsed
// borders are worked out again across the table whenever its rows change, which was about a
// quarter of each frame of a scroll.
/** A table row's classes with the caller's (none: the row's own). */
export const tableRowClasses = classesOn("transition-colors hover:bg-muted/50 data-[state=selected]:bg-muted");
/** A table cell's classes with the caller's (none: the cell's own). */
export const tableCellClasses = classesOn("border-b p-2 align-middle whitespace-nowrap");

export function Table({ className, ...props }: ComponentProps<"table">) {
  return <table className={cn("w-full caption-bottom border-separate border-spacing-0 text-sm", className)} {...props} />;
}

export function TableHeader({ className, ...props }: ComponentProps<"thead">) {
  return <thead className={cn("[&_th]:border-b", className)} {...props} />;
}

export function TableBody({ className, ...props }: ComponentProps<"tbody">) {
  return <tbody className={cn("[&_tr:last-child>td]:border-b-0", className)} {...props} />;
}

export function TableRow({ className, ...props }: ComponentProps<"tr">) {
  return <tr className={tableRowClasses(className)} {...props} />;
}

export function TableHead({ className, ...props }: ComponentProps<"th">) {
  return (
    <th
      className={cn(
        "h-10 px-2 text-left align-middle font-medium whitespace-nowrap text-foreground",
        className,
      )}
      {...props}
    />
  );
}

export function TableCell({ className, ...props }: ComponentProps<"td">) {
  return <td className={tableCellClasses(className)} {...props} />;
}
