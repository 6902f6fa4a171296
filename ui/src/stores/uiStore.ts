import { createContext, createElement, useContext, useState, type ReactNode } from "react";
import { createStore, useStore, type StoreApi } from "zustand";

// In-memory interface state shared by several components: list filters and which dialog of a
// screen is open. One store per page load; nothing is persisted.

export type FilterRecord = Record<string, unknown>;

export interface DialogState {
  flags: Record<string, boolean>;
  selected: unknown;
}

export const CLOSED_DIALOGS: DialogState = { flags: {}, selected: undefined };

export interface UiState {
  filters: Record<string, FilterRecord>;
  dialogs: Record<string, DialogState>;
  setFilters(store: string, initial: FilterRecord, changes: FilterRecord): void;
  clearFilters(store: string, initial: FilterRecord): void;
  setDialog(screen: string, state: DialogState): void;
}

export function createUiStore(): StoreApi<UiState> {
  return createStore<UiState>((set) => ({
    filters: {},
    dialogs: {},
    setFilters: (store, initial, changes) =>
      set((state) => ({
        filters: { ...state.filters, [store]: { ...(state.filters[store] ?? initial), ...changes } },
      })),
    clearFilters: (store, initial) =>
      set((state) => ({ filters: { ...state.filters, [store]: { ...initial } } })),
    setDialog: (screen, dialog) =>
      set((state) => ({ dialogs: { ...state.dialogs, [screen]: dialog } })),
  }));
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
