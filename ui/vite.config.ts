import { fileURLToPath, URL } from "node:url";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { defineConfig } from "vitest/config";

// The host embeds every file of dist/; the page loads the entry script and the stylesheet under
// these fixed names whatever their content. Every further chunk (each screen, each heavy library)
// is named after what it holds, without a content hash, so that its name stays the same from
// build to build. Everything else (the logo picture) is inlined into the scripts.
const SCRIPT_NAME = "assets/index-HPXzcDIL.js";
const STYLESHEET_NAME = "assets/index-DVrKomwp.css";
const CHUNK_NAMES = "assets/[name].js";

// Libraries in chunks of their own: the first frame's (React, the router, the query cache) beside
// the entry, each of the others loaded with the first screen that needs it. A group takes in the
// libraries its own depend on unless an earlier group holds them, so the first frame's come first.
const LIBRARY_CHUNKS: [name: string, path: RegExp][] = [
  ["vendor-react", /node_modules[\\/](react|react-dom|scheduler|react-router|@tanstack[\\/](react-query|query-core)|sonner|cookie|set-cookie-parser)[\\/]/],
  ["vendor-radix", /node_modules[\\/](@radix-ui|radix-ui|@floating-ui|react-remove-scroll|aria-hidden)/],
  ["vendor-forms", /node_modules[\\/](react-hook-form|@hookform|zod)[\\/]/],
  ["vendor-table", /node_modules[\\/]@tanstack[\\/](react-table|table-core)[\\/]/],
  ["vendor-dates", /node_modules[\\/]date-fns[\\/]/],
  ["vendor-icons", /node_modules[\\/]lucide-react[\\/]/],
];

export default defineConfig({
  plugins: [react(), tailwindcss()],
  resolve: {
    alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) },
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    cssCodeSplit: false,
    assetsInlineLimit: 1024 * 1024,
    modulePreload: { polyfill: false },
    chunkSizeWarningLimit: 2048,
    rollupOptions: {
      output: {
        entryFileNames: SCRIPT_NAME,
        chunkFileNames: CHUNK_NAMES,
        assetFileNames: (asset) => {
          const names = asset.names ?? [];
          if (names.some((name) => name.endsWith(".css"))) return STYLESHEET_NAME;
          throw new Error(`unexpected build asset ${names.join(", ")}`);
        },
        codeSplitting: {
          groups: LIBRARY_CHUNKS.map(([name, test], index) => ({ name, test, priority: LIBRARY_CHUNKS.length - index })),
        },
      },
    },
  },
  test: {
    environment: "jsdom",
    // Unit tests live in tests/unit only, a module's at its path under src/ (see README.md).
    include: ["tests/unit/**/*.test.{ts,tsx}"],
    setupFiles: ["tests/unit/support/setup.ts"],
    restoreMocks: true,
    // Generous limits: CTest runs these beside the host's tests on a busy machine.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
