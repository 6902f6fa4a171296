import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";

// jsdom has no media queries; the toaster and the sidebar ask for them.
if (!window.matchMedia) {
  window.matchMedia = (query: string) =>
    ({
      matches: false,
      media: query,
      onchange: null,
      addEventListener: () => {},
      removeEventListener: () => {},
      addListener: () => {},
      removeListener: () => {},
      dispatchEvent: () => false,
    }) as MediaQueryList;
}

afterEach(() => {
  cleanup();
  delete window.__SHELL__;
});
