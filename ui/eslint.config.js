import js from "@eslint/js";
import boundaries from "eslint-plugin-boundaries";
import checkFile from "eslint-plugin-check-file";
import tseslint from "typescript-eslint";

// Layers, from the top: app → features → components → stores → api → lib, rpc → bridge. A layer
// imports its own and those below it, never one above. A feature imports its own files and, of
// another feature, only what that feature's index.ts offers.
const LAYERS = [
  { type: "app", pattern: "src/app" },
  { type: "feature", pattern: "src/features/*", capture: ["feature"] },
  { type: "components", pattern: "src/components" },
  { type: "stores", pattern: "src/stores" },
  { type: "api", pattern: "src/api" },
  { type: "lib", pattern: "src/lib" },
  { type: "rpc", pattern: "src/rpc" },
  { type: "bridge", pattern: "src/bridge" },
  { type: "assets", pattern: "src/assets" },
];

// The browser tests run in Node and hand functions to the page; the fake bridge runs in the page.
const BROWSER_TEST_GLOBALS = Object.fromEntries(
  [
    "console", "process", "setTimeout", "clearTimeout", "URL", "document", "window", "navigator", "innerHeight",
    "getComputedStyle", "requestAnimationFrame", "Event", "MouseEvent", "KeyboardEvent",
  ].map((name) => [name, "readonly"]),
);

const below = (...types) => types.map((type) => ({ to: { element: { type } } }));

export default tseslint.config(
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    rules: {
      // Dropping a member by destructuring it away is how a record loses a field here.
      "@typescript-eslint/no-unused-vars": ["error", { ignoreRestSiblings: true }],
    },
  },
  { files: ["tests/browser/**/*.{js,mjs}"], languageOptions: { globals: BROWSER_TEST_GLOBALS } },
  {
    // The fakes stand in for the host's untyped page bridge.
    files: ["tests/unit/support/fake*.ts"],
    rules: { "@typescript-eslint/no-explicit-any": "off" },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    plugins: { boundaries },
    settings: {
      "boundaries/elements": LAYERS.map((layer) => ({ ...layer, partialMatch: false })),
      "import/resolver": { typescript: { project: "./tsconfig.json" } },
    },
    rules: {
      "boundaries/dependencies": [
        "error",
        {
          default: "disallow",
          policies: [
            {
              from: { element: { type: "app" } },
              allow: below("app", "feature", "components", "stores", "api", "lib", "rpc", "bridge", "assets"),
            },
            {
              from: { element: { type: "feature" } },
              allow: [
                { to: { element: { type: "feature", captured: { feature: "{{ from.element.captured.feature }}" } } } },
                { to: { element: { type: "feature", fileInternalPath: "index.ts" } } },
                ...below("components", "stores", "api", "lib", "rpc", "bridge", "assets"),
              ],
            },
            { from: { element: { type: "components" } }, allow: below("components", "stores", "api", "lib", "rpc", "bridge") },
            { from: { element: { type: "stores" } }, allow: below("stores", "api", "lib", "rpc", "bridge") },
            { from: { element: { type: "api" } }, allow: below("api", "rpc") },
            { from: { element: { type: "lib" } }, allow: below("lib", "bridge") },
            { from: { element: { type: "rpc" } }, allow: below("rpc", "bridge") },
            { from: { element: { type: "bridge" } }, allow: below("bridge") },
          ],
        },
      ],
    },
  },
  {
    // The entry point sits above every layer.
    files: ["src/main.tsx"],
    rules: { "boundaries/dependencies": "off" },
  },
  {
    // One naming rule: a file of JSX (components) in PascalCase, every other module in camelCase.
    // The entry and the Vite type file keep the names Vite gives them.
    files: ["src/**/*.{ts,tsx}"],
    ignores: ["src/main.tsx", "src/vite-env.d.ts"],
    plugins: { "check-file": checkFile },
    rules: {
      "check-file/filename-naming-convention": [
        "error",
        { "src/**/*.tsx": "PASCAL_CASE", "src/**/*.ts": "CAMEL_CASE" },
        { ignoreMiddleExtensions: true },
      ],
    },
  },
);
