import { NavigationType, createPath, parsePath, type Location, type Navigator, type To } from "react-router";

// The screens' history over the window's. The web engine refuses history writes past a rate (a
// burst of fast screen switches), and the router's own history then loaded the address afresh:
// a whole-page reload that lost every screen's state. Here the location the screens follow is
// held in memory and changes at once; a refused write of the address is kept, the latest only,
// and written again once the engine takes writes again.

/** What the history tells its listener: how the location changed and the new location. */
export interface HistoryUpdate {
  action: NavigationType;
  location: Location;
}

export interface AddressHistory extends Navigator {
  readonly action: NavigationType;
  readonly location: Location;
  /** One listener at a time; returns the function that stops it. */
  listen(listener: (update: HistoryUpdate) => void): () => void;
}

/** How long a refused address write waits before it is tried again. */
export const REWRITE_DELAY_MS = 1000;

interface EntryState {
  usr: unknown;
  key: string;
}

const newKey = () => Math.random().toString(36).slice(2, 10);

function locationOf(win: Window): Location {
  const { pathname, search, hash } = win.location;
  const entry = win.history.state as Partial<EntryState> | null;
  return { pathname, search, hash, state: entry?.usr ?? null, key: entry?.key ?? "default" };
}

export function createAddressHistory(win: Window = window): AddressHistory {
  let action = NavigationType.Pop;
  let location = locationOf(win);
  let listener: ((update: HistoryUpdate) => void) | undefined;
  // The address write the engine refused last, waiting for its turn.
  let pending: { push: boolean; state: EntryState; url: string } | undefined;
  let timer: ReturnType<typeof setTimeout> | undefined;

  function write(push: boolean, state: EntryState, url: string): boolean {
    try {
      if (push) win.history.pushState(state, "", url);
      else win.history.replaceState(state, "", url);
      return true;
    } catch (error) {
      // A state the engine cannot copy is the caller's fault, not a refusal.
      if (error instanceof DOMException && error.name === "DataCloneError") throw error;
      return false;
    }
  }

  function writePending() {
    timer = undefined;
    if (!pending) return;
    if (write(pending.push, pending.state, pending.url)) pending = undefined;
    else timer = setTimeout(writePending, REWRITE_DELAY_MS);
  }

  function go(next: NavigationType, to: To, usr: unknown) {
    action = next;
    location = { pathname: location.pathname, search: "", hash: "", ...(typeof to === "string" ? parsePath(to) : to), state: usr ?? null, key: newKey() };
    const state = { usr: location.state, key: location.key };
    const url = createPath(location);
    const push = next === NavigationType.Push;
    if (pending) {
      // Writes keep their order: this one waits behind the refused one, which it replaces; an
      // entry it was to add is still added.
      pending = { push: pending.push || push, state, url };
    } else if (!write(push, state, url)) {
      pending = { push, state, url };
      timer = setTimeout(writePending, REWRITE_DELAY_MS);
    }
    listener?.({ action, location });
  }

  const onPop = () => {
    // The operator went back or forward: that entry's address stands, a waiting write is void.
    pending = undefined;
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    action = NavigationType.Pop;
    location = locationOf(win);
    listener?.({ action, location });
  };

  return {
    get action() {
      return action;
    },
    get location() {
      return location;
    },
    listen(next) {
      listener = next;
      win.addEventListener("popstate", onPop);
      return () => {
        win.removeEventListener("popstate", onPop);
        listener = undefined;
      };
    },
    createHref: (to) => (typeof to === "string" ? to : createPath(to)),
    push: (to, state) => go(NavigationType.Push, to, state),
    replace: (to, state) => go(NavigationType.Replace, to, state),
    go: (delta) => win.history.go(delta),
  };
}
