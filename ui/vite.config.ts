import { fileURLToPath, URL } from "node:url";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { defineConfig } from "vitest/config";

// The host embeds dist/ under fixed keys, so the bundle, the stylesheet and the page keep these
// names whatever their content; everything else (the logo picture) is inlined into the bundle.
const SCRIPT_NAME = "assets/index-HPXzcDIL.js";
const STYLESHEET_NAME = "assets/index-DVrKomwp.css";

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
        chunkFileNames: SCRIPT_NAME,
        assetFileNames: (asset) => {
          const names = asset.names ?? [];
          if (names.some((name) => name.endsWith(".css"))) return STYLESHEET_NAME;
          throw new Error(`unexpected build asset ${names.join(", ")}`);
        },
        inlineDynamicImports: true,
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["tests/unit/**/*.test.{ts,tsx}"],
    setupFiles: ["tests/unit/setup.ts"],
    restoreMocks: true,
    // Generous limits: CTest runs these beside the host's tests on a busy machine.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
