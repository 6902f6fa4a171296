import { DropdownMenu as MenuPrimitive } from "radix-ui";
import { createContext, useContext, useState, type ComponentProps } from "react";
import { cn } from "@/lib/utils";
import { FADE_OUT, keepFocusInOpenLayer } from "./focusLayers";

// Each opening of a menu mounts its content afresh. A menu reopened while its last closing still
// fades would otherwise be that closing content again: it takes no focus, and its press-outside
// check, set up long before, counts the press on the trigger and shuts the menu at once. WebKitGTK
// delivers the end of a fade only with the next rendering update, so on an idle page a closing
// menu stays mounted for seconds.
const OpeningContext = createContext(0);

// Not modal: a modal menu hides the rest of the page from readers while its controls still take
// the focus, and a menu needs neither; a press outside still closes it.
export function DropdownMenu({ onOpenChange, modal = false, ...props }: ComponentProps<typeof MenuPrimitive.Root>) {
  const [opening, setOpening] = useState(0);
  return (
    <OpeningContext.Provider value={opening}>
      <MenuPrimitive.Root
        modal={modal}
        onOpenChange={(open) => {
          if (open) setOpening((count) => count + 1);
          onOpenChange?.(open);
        }}
        {...props}
      />
    </OpeningContext.Provider>
  );
}

export const DropdownMenuTrigger = MenuPrimitive.Trigger;

export function DropdownMenuContent({
  className,
  sideOffset = 4,
  onCloseAutoFocus,
  ...props
}: ComponentProps<typeof MenuPrimitive.Content>) {
  const opening = useContext(OpeningContext);
  return (
    <MenuPrimitive.Portal>
      <MenuPrimitive.Content
        key={opening}
        sideOffset={sideOffset}
        onCloseAutoFocus={(event) => {
          onCloseAutoFocus?.(event);
          keepFocusInOpenLayer(event);
        }}
        className={cn(
          "z-50 max-h-(--radix-dropdown-menu-content-available-height) min-w-[8rem] overflow-x-hidden overflow-y-auto rounded-md border bg-popover p-1 text-popover-foreground shadow-md data-[state=open]:animate-enter",
          FADE_OUT,
          className,
        )}
        {...props}
      />
    </MenuPrimitive.Portal>
  );
}

export function DropdownMenuItem({
  className,
  variant = "default",
  ...props
}: ComponentProps<typeof MenuPrimitive.Item> & { variant?: "default" | "destructive" }) {
  return (
    <MenuPrimitive.Item
      data-variant={variant}
      className={cn(
        "relative flex cursor-default items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-hidden select-none focus:bg-accent focus:text-accent-foreground data-[disabled]:pointer-events-none data-[disabled]:opacity-50 data-[variant=destructive]:text-destructive data-[variant=destructive]:focus:bg-destructive/10 data-[variant=destructive]:focus:text-red-800 [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4 [&_svg:not([class*='text-'])]:text-muted-foreground data-[variant=destructive]:[&_svg]:!text-destructive",
        className,
      )}
      {...props}
    />
  );
}

export function DropdownMenuLabel({ className, ...props }: ComponentProps<typeof MenuPrimitive.Label>) {
  return <MenuPrimitive.Label className={cn("px-2 py-1.5 text-sm font-medium", className)} {...props} />;
}

export function DropdownMenuSeparator({
  className,
  ...props
}: ComponentProps<typeof MenuPrimitive.Separator>) {
  return <MenuPrimitive.Separator className={cn("-mx-1 my-1 h-px bg-border", className)} {...props} />;
}
