import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}

// Classes merged once per distinct input rather than at every drawing: a table's rows, cells,
// badges and buttons are drawn anew for each record a scroll brings in, and the merge was a good
// part of what each of them allocated. The inputs come from the code, so they are few; the bound
// only guards against a caller that builds them from data.
const REMEMBERED_CLASSES = 500;

/** A function of one key that remembers its results. */
export function remembered(merge: (key: string) => string): (key: string) => string {
  const results = new Map<string, string>();
  return (key) => {
    let result = results.get(key);
    if (result === undefined) {
      if (results.size >= REMEMBERED_CLASSES) results.clear();
      result = merge(key);
      results.set(key, result);
    }
    return result;
  };
}

/** cn(base, className), the base alone without a class. */
export function classesOn(base: string): (className?: string) => string {
  const withClass = remembered((className) => cn(base, className));
  return (className) => (className ? withClass(className) : base);
}

/** A variant from the text a remembered key holds it as (String(variant)): none, null or a name. */
export function variantOfText<T>(text: string): T {
  return (text === "undefined" ? undefined : text === "null" ? null : text) as T;
}
