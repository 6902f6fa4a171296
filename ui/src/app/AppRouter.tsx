import { startTransition, useLayoutEffect, useState, type ReactNode } from "react";
import { Router } from "react-router";
import { createAddressHistory, type HistoryUpdate } from "./addressHistory";

/** The router over the screens' own history (see addressHistory): a screen switch never reloads the page. */
export function AppRouter({ children }: { children: ReactNode }) {
  const [history] = useState(() => createAddressHistory());
  const [current, setCurrent] = useState<HistoryUpdate>(() => ({ action: history.action, location: history.location }));
  useLayoutEffect(() => history.listen((update) => startTransition(() => setCurrent(update))), [history]);
  return (
    <Router navigator={history} location={current.location} navigationType={current.action}>
      {children}
    </Router>
  );
}
