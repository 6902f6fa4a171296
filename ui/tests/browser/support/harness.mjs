// Serves the built dist/ on loopback the way the host answers its origin (every unknown path
// gets the index page) and opens it in Debian's Chromium with the fake page bridge.
import { createServer } from "node:http";
import { mkdir, mkdtemp, readFile, rm } from "node:fs/promises";
import { existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
const distDir = process.env.QUORLAN_UI_DIST ?? join(here, "..", "..", "..", "dist");
const fakeShellSource = await readFile(join(here, "fakeShell.js"), "utf8");

const CONTENT_TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
};

// How long a wait for a page, an element or a request may take before the test fails: enough for
// a slow two-core machine that also runs other suites. Waits end as soon as their condition holds.
export const WAIT_LIMIT_MS = 60_000;

export const CHROMIUM = process.env.QUORLAN_CHROMIUM ?? "/usr/bin/chromium";
const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--no-first-run",
  "--disable-sync",
];

/**
 * The browser's own home and XDG folders, and a session bus address where none listens: on the
 * test run's bus it started the desktop portals and through them the secret service, which kept
 * their files in the user's home. Remove `root` once the browser has closed.
 */
async function browserEnvironment() {
  const root = await mkdtemp(join(tmpdir(), "quorlan-browser-"));
  const env = { ...process.env, HOME: join(root, "home"), DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(root, "no-bus")}` };
  for (const [name, folder] of [
    ["XDG_CONFIG_HOME", "config"],
    ["XDG_CACHE_HOME", "cache"],
    ["XDG_DATA_HOME", "data"],
    ["XDG_RUNTIME_DIR", "runtime"],
  ]) {
    env[name] = join(root, folder);
  }
  for (const folder of [env.HOME, env.XDG_CONFIG_HOME, env.XDG_CACHE_HOME, env.XDG_DATA_HOME, env.XDG_RUNTIME_DIR]) {
    await mkdir(folder, { recursive: true, mode: 0o700 });
  }
  return { root, env };
}

function serveDist() {
  if (!existsSync(join(distDir, "index.html"))) {
    throw new Error(`no built interface in ${distDir}: run npm run build first`);
  }
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = path !== "/" && !path.includes("..") ? join(distDir, path) : null;
    const found = file && existsSync(file) ? file : join(distDir, "index.html");
    response.writeHead(200, { "Content-Type": CONTENT_TYPES[extname(found)] ?? "text/html" });
    response.end(await readFile(found));
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

/** One browser and one server for a test file. */
export async function startHarness() {
  const server = await serveDist();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const folders = await browserEnvironment();
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS, env: folders.env });
  // The contexts of the running test. A page left open keeps running its timers, polls and
  // animations next to the later tests' pages.
  const contexts = new Set();

  /**
   * Opens the interface at a path with the fake bridge configured by `config` (see fakeShell.js).
   * Console lines are collected in page.consoleLines.
   */
  async function open(path = "/", config = {}, viewport = { width: 1280, height: 800 }) {
    const context = await browser.newContext({ viewport });
    contexts.add(context);
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin });
    const page = await context.newPage();
    page.setDefaultTimeout(WAIT_LIMIT_MS);
    page.consoleLines = [];
    page.on("console", (message) => page.consoleLines.push({ type: message.type(), text: message.text() }));
    page.on("pageerror", (error) => page.consoleLines.push({ type: "pageerror", text: String(error) }));
    await page.addInitScript(`window.__FAKE_SHELL_CONFIG__ = ${JSON.stringify(config)};`);
    await page.addInitScript(fakeShellSource);
    await page.goto(origin + path);
    return page;
  }

  /** Closes the pages opened so far. */
  async function closePages() {
    const open = [...contexts];
    contexts.clear();
    await Promise.all(open.map((context) => context.close()));
  }

  async function stop() {
    await browser.close();
    await new Promise((resolve) => server.close(resolve));
    await rm(folders.root, { recursive: true, force: true });
  }

  return { origin, open, closePages, stop };
}

/** Everything the fake bridge recorded so far. */
export function recorded(page) {
  return page.evaluate(() => JSON.parse(JSON.stringify(window.__FAKE_SHELL__.log)));
}

/** The procedure requests sent so far, as [method, path, input] with "-" for no input. */
export async function procedureCalls(page) {
  const { requests } = await recorded(page);
  return requests.map((request) => [
    request.method,
    request.params.path,
    "input" in request.params ? request.params.input : "-",
  ]);
}

export async function commandsNamed(page, command) {
  const { commands } = await recorded(page);
  return commands.filter((entry) => entry.command === command).map((entry) => entry.args);
}

export async function trackedEvents(page) {
  return (await commandsNamed(page, "plugin:mixpanel|track")).map((args) => args.eventName);
}

/**
 * Calls `probe` until it returns something truthy, and returns that; fails after the wait limit
 * with the text `failure()` gives then.
 */
export async function pollUntil(probe, failure) {
  const deadline = Date.now() + WAIT_LIMIT_MS;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${failure()}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

/** Waits until a predicate over the recorded log holds. */
export function waitForLog(page, predicate, description) {
  return pollUntil(async () => {
    const log = await recorded(page);
    return predicate(log) && log;
  }, () => description);
}

export const ACCOUNT_A = {
  id: "a1b2c3d4-0000-4000-8000-00000000000a",
  name: "Acme Licensing",
  account_id: "acme-prod",
  token: "prod-token-never-shown",
  domain: "https://api.keygen.sh",
};

export const ACCOUNT_B = {
  id: "b1b2c3d4-0000-4000-8000-00000000000b",
  name: "Beta Labs",
  account_id: "beta-staging",
  token: "beta-token-never-shown",
  domain: "https://licensing.beta.example",
  token_kind: "admin",
  permissions: ["license.read", "license.create", "product.read", "product.update", "user.read"],
};
