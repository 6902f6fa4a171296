import { lazy, type ComponentType } from "react";

/**
 * A screen whose code is fetched the first time it is drawn, so that the first screen's script
 * holds only what that screen needs. `preload` fetches it ahead of that.
 */
export function lazyScreen<M>(load: () => Promise<M>, pick: (module: M) => ComponentType) {
  let loading: Promise<{ default: ComponentType }> | undefined;
  const preload = () => (loading ??= load().then((module) => ({ default: pick(module) })));
  return Object.assign(lazy(preload), { preload });
}
