import { createContext, useContext } from "react";

export const SIDEBAR_COOKIE_NAME = "sidebar_state";
export const SIDEBAR_COOKIE_MAX_AGE = 604800;
export const SIDEBAR_WIDTH = "13rem";
export const SIDEBAR_WIDTH_ICON = "4.5rem";
export const SIDEBAR_WIDTH_MOBILE = "18rem";
export const NARROW_BELOW_PX = 1024;
export const MOBILE_BELOW_PX = 768;

export interface SidebarState {
  state: "expanded" | "collapsed";
  open: boolean;
  setOpen(open: boolean): void;
  openMobile: boolean;
  setOpenMobile(open: boolean): void;
  isMobile: boolean;
  toggleSidebar(): void;
}

export const SidebarContext = createContext<SidebarState | null>(null);

export function useSidebar(): SidebarState {
  const context = useContext(SidebarContext);
  if (!context) throw new Error("useSidebar needs SidebarProvider");
  return context;
}

/** Remembers the choice in a cookie; nothing reads it back, the sidebar starts expanded. */
export function writeSidebarCookie(open: boolean): void {
  document.cookie = `${SIDEBAR_COOKIE_NAME}=${open}; path=/; max-age=${SIDEBAR_COOKIE_MAX_AGE}`;
}

/** Ctrl or Cmd with the lower-case "b" toggles; with Shift the key value is "B" and nothing happens. */
export function isToggleShortcut(event: Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey">): boolean {
  return event.key === "b" && (event.ctrlKey || event.metaKey);
}

export function sidebarVisualState(open: boolean, narrow: boolean): "expanded" | "collapsed" {
  return open && !narrow ? "expanded" : "collapsed";
}
