import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";
import { remembered } from "./remembered";

export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}

/** cn(base, className), the base alone without a class; remembered for each class. */
export function classesOn(base: string): (className?: string) => string {
  const withClass = remembered((className: string) => className, (className) => cn(base, className));
  return (className) => (className ? withClass(className) : base);
}
