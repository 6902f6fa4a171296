import { cva, type VariantProps } from "class-variance-authority";
import type { ComponentProps } from "react";
import { remembered } from "@/lib/remembered";
import { cn } from "@/lib/utils";

export const badgeVariants = cva(
  "inline-flex w-fit shrink-0 items-center justify-center gap-1 overflow-hidden rounded-md border px-2 py-0.5 text-xs font-medium whitespace-nowrap [&>svg]:pointer-events-none [&>svg]:size-3",
  {
    variants: {
      variant: {
        default: "border-transparent bg-primary text-primary-foreground",
        secondary: "border-transparent bg-secondary text-secondary-foreground",
        destructive: "border-transparent bg-destructive text-white",
        outline: "text-foreground",
      },
    },
    defaultVariants: { variant: "default" },
  },
);

type BadgeVariant = VariantProps<typeof badgeVariants>["variant"];
const plainBadgeClasses = remembered(
  (variant: BadgeVariant) => String(variant),
  (variant) => cn(badgeVariants({ variant })),
);

export function Badge({
  className,
  variant,
  ...props
}: ComponentProps<"span"> & VariantProps<typeof badgeVariants>) {
  const classes = className ? cn(badgeVariants({ variant }), className) : plainBadgeClasses(variant);
  return <span className={classes} {...props} />;
}
