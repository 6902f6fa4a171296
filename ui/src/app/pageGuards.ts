// Page-wide suppression of the context menu and of the developer and view-source shortcuts.

type KeyPress = Pick<KeyboardEvent, "key" | "ctrlKey" | "shiftKey">;

export function isBlockedShortcut({ key, ctrlKey, shiftKey }: KeyPress): boolean {
  if (key === "F12") return true;
  if (ctrlKey && shiftKey && (key === "I" || key === "J")) return true;
  return ctrlKey && (key === "U" || key === "u");
}

export function installPageGuards(target: Document = document): void {
  target.addEventListener("contextmenu", (event) => event.preventDefault());
  target.addEventListener("keydown", (event) => {
    if (isBlockedShortcut(event)) event.preventDefault();
  });
}
