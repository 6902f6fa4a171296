import { createContext, createElement, useContext, useState, type ReactNode } from "react";
import { createStore, useStore, type StoreApi } from "zustand";

// In-memory interface state shared by several components: list filters and which dialog of a
// screen is open. One store per page load; nothing is persisted. The state belongs to one
// account: another account's screens start afresh, so none of its requests carries ids of the
// account the operator left.

export type FilterRecord = Record<string, unknown>;

export interface DialogState {
  flags: Record<string, boolean>;
  selected: unknown;
}

export const CLOSED_DIALOGS: DialogState = { flags: {}, selected: undefined };

interface ScreenState {
  /** Record id of the account the screens' state belongs to. */
  account: string | undefined;
  filters: Record<string, FilterRecord>;
  dialogs: Record<string, DialogState>;
}

export interface UiState extends ScreenState {
  setFilters(account: string | undefined, store: string, initial: FilterRecord, changes: FilterRecord): void;
  clearFilters(account: string | undefined, store: string, initial: FilterRecord): void;
  setDialog(account: string | undefined, screen: string, state: DialogState): void;
  /** Forgets every screen's state unless it belongs to `account`. */
  enterAccount(account: string | undefined): void;
}

const fresh = (account: string | undefined): ScreenState => ({ account, filters: {}, dialogs: {} });

/** The state of `account`'s screens: what is stored when it is theirs, else nothing. */
function scopeOf(state: ScreenState, account: string | undefined): ScreenState {
  return state.account === account ? state : fresh(account);
}

export function createUiStore(): StoreApi<UiState> {
  return createStore<UiState>((set) => ({
    ...fresh(undefined),
    setFilters: (account, store, initial, changes) =>
      set((state) => {
        const scope = scopeOf(state, account);
        return { ...scope, filters: { ...scope.filters, [store]: { ...(scope.filters[store] ?? initial), ...changes } } };
      }),
    clearFilters: (account, store, initial) =>
      set((state) => {
        const scope = scopeOf(state, account);
        return { ...scope, filters: { ...scope.filters, [store]: { ...initial } } };
      }),
    setDialog: (account, screen, dialog) =>
      set((state) => {
        const scope = scopeOf(state, account);
        return { ...scope, dialogs: { ...scope.dialogs, [screen]: dialog } };
      }),
    enterAccount: (account) => set((state) => scopeOf(state, account)),
  }));
}

/** The filter record of one store for `account`'s screens, or undefined when none is set. */
export function storedFilters(state: UiState, account: string | undefined, store: string): FilterRecord | undefined {
  return state.account === account ? state.filters[store] : undefined;
}

/** Which dialog of a screen is open for `account`'s screens, or undefined when none was. */
export function storedDialog(state: UiState, account: string | undefined, screen: string): DialogState | undefined {
  return state.account === account ? state.dialogs[screen] : undefined;
}

const UiStoreContext = createContext<StoreApi<UiState> | null>(null);

export function UiStoreProvider({ children }: { children: ReactNode }) {
  const [store] = useState(createUiStore);
  return createElement(UiStoreContext.Provider, { value: store }, children);
}

export function useUiStore<T>(selector: (state: UiState) => T): T {
  const store = useContext(UiStoreContext);
  if (!store) throw new Error("useUiStore needs UiStoreProvider");
  return useStore(store, selector);
}
