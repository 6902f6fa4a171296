// Drives the real executable through WebKitWebDriver: one driver per application run, each run
// with private XDG folders so that the user's own files are never touched, and a session bus of
// its own, so that the program of one test never hands its start over to another test's.
import { execFile, spawn } from "node:child_process";
import http from "node:http";
import readline from "node:readline";
import { openSync, closeSync } from "node:fs";
import { mkdtemp, rm, mkdir, chmod, readdir, readFile } from "node:fs/promises";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";

const run = promisify(execFile);

// How long a wait for the driver, an element or a state may take before the test fails: enough
// for a slow two-core machine that also runs other suites. Waits end as soon as their condition holds.
const WAIT_LIMIT_MS = 60000;
const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

/** An XPath string literal for any text, quotes included. */
function xpathLiteral(text) {
  if (!text.includes("'")) return `'${text}'`;
  return `concat(${text.split("'").map((part) => `'${part}'`).join(`, "'", `)})`;
}

/** XPath of the elements (of one tag, or any) whose whole visible text is `text`. */
export function byText(text, tag = "*") {
  return `//${tag}[normalize-space()=${xpathLiteral(text)}]`;
}

/** XPath of the form control that the label with exactly `label` names. */
export function byLabel(label) {
  return `//*[@id=//label[normalize-space()=${xpathLiteral(label)}]/@for]`;
}

/** XPath of the elements that contain `text` somewhere in their text. */
export function containingText(text, tag = "*") {
  return `//${tag}[contains(normalize-space(), ${xpathLiteral(text)})]`;
}

/** XPath of the open dialog (a confirmation too) whose title (or any text in it) is exactly `title`. */
export function dialog(title) {
  return `//*[@role='dialog' or @role='alertdialog'][.//*[normalize-space()=${xpathLiteral(title)}]]`;
}

/** XPath of the open menu's entry `text` (not one of a menu that is closing). */
export function menuItem(text) {
  return `//*[@role='menu'][@data-state='open']//*[@role='menuitem'][normalize-space()=${xpathLiteral(text)}]`;
}

// A menu, dialog or choice list that is open (not one still fading out as it closes).
const OPEN_LAYER = "//*[@role='menu' or @role='dialog' or @role='alertdialog' or @role='listbox'][@data-state='open']";

/** XPath of the row menu button of the table row that contains `text`. */
export function rowMenu(text) {
  return `${containingText(text, "tr")}//button[starts-with(@aria-label, 'Actions for ')]`;
}

/** XPath of the open choice list's option `text`. */
export function option(text) {
  return `//*[@role='option'][normalize-space()=${xpathLiteral(text)}]`;
}

/** XPath of the value shown under the caption `caption` of a details item. */
export function detailValue(caption) {
  return `//*[normalize-space()=${xpathLiteral(caption)}]/following-sibling::*[1]`;
}

/** Why whole-program tests (with the fake service, if asked) cannot run here, or null. */
export function missingPrerequisite({ fakeService = false } = {}) {
  if (fakeService && !process.env.QUORLAN_FAKE_KEYGEN) return "QUORLAN_FAKE_KEYGEN is not set";
  if (!process.env.QUORLAN_EXECUTABLE) return "QUORLAN_EXECUTABLE is not set";
  if (!process.env.DISPLAY) return "no display (run through scripts/test.sh, which starts Xvfb)";
  return null;
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export async function until(what, probe) {
  const deadline = Date.now() + WAIT_LIMIT_MS;
  let last;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value) return value;
      last = undefined;
    } catch (error) {
      last = error;
    }
    await sleep(50);
  }
  throw new Error(`gave up waiting for ${what}${last ? `: ${last.message}` : ""}`);
}

// Buses still running when the test process ends (a test that never removed its folders).
const runningBuses = new Set();
process.once("exit", () => {
  for (const bus of runningBuses) bus.kill("SIGTERM");
});

/**
 * Starts a session bus of its own, which writes what it and the services it starts say to
 * `logPath` (nowhere when not given); resolves with { address, stop }. The services it starts
 * (the secret service among them) inherit `environment`.
 */
export async function startSessionBus(logPath, environment = process.env) {
  const logFd = logPath ? openSync(logPath, "a") : "ignore";
  const daemon = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], {
    stdio: ["ignore", "pipe", logFd],
    env: environment,
  });
  if (logPath) closeSync(logFd);
  const exited = new Promise((resolve) => daemon.once("exit", resolve));
  const lines = readline.createInterface({ input: daemon.stdout });
  const address = await new Promise((resolve, reject) => {
    lines.once("line", resolve);
    daemon.once("error", reject);
    daemon.once("exit", (code) => reject(new Error(`dbus-daemon ended with ${code}`)));
  });
  lines.close();
  daemon.stdout.destroy();
  runningBuses.add(daemon);
  const stop = async () => {
    runningBuses.delete(daemon);
    daemon.kill("SIGTERM");
    await exited;
  };
  return { address: address.trim(), stop };
}

/**
 * Fresh private XDG folders under one temporary root and a session bus of their own: every
 * program run in them meets only the others run in them. Remove both with removeFolders().
 */
export async function privateFolders() {
  const root = await mkdtemp(path.join(os.tmpdir(), "quorlan-e2e-"));
  const folders = {
    root,
    XDG_DATA_HOME: path.join(root, "data"),
    XDG_CONFIG_HOME: path.join(root, "config"),
    XDG_CACHE_HOME: path.join(root, "cache"),
    XDG_RUNTIME_DIR: path.join(root, "runtime"),
  };
  for (const [name, folder] of Object.entries(folders)) {
    if (name === "root") continue;
    await mkdir(folder, { recursive: true });
    await chmod(folder, 0o700);
  }
  // The bus's services keep their files in these folders too, not in the real home.
  const busEnvironment = { ...process.env, HOME: root };
  for (const name of ["XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"]) {
    busEnvironment[name] = folders[name];
  }
  folders.bus = await startSessionBus(path.join(root, "program.log"), busEnvironment);
  // The stop of each program run in these folders, for removeFolders().
  folders.programs = new Set();
  return folders;
}

/**
 * Stops the bus, then removes `root`, the folder its services were given. They leave a moment
 * after their bus, and the document portal's file system stays mounted below it until then.
 */
export async function removeAfterBus(bus, root) {
  await bus.stop();
  const mountedBelow = async () =>
    (await readFile("/proc/self/mounts", "utf8")).split("\n").some((line) => line.split(" ")[1]?.startsWith(`${root}/`));
  await until(`the bus's services to leave ${root}`, async () => !(await mountedBelow()));
  await rm(root, { recursive: true, force: true });
}

export async function removeFolders(folders) {
  // After-hooks run in the order they were added, so a test's removal may come before the stop
  // of a program still writing below the root: stop those first.
  await Promise.all([...folders.programs].map((stop) => stop()));
  await removeAfterBus(folders.bus, folders.root);
}

/** The environment of a program run that sees only the given private folders and their bus. */
function programEnvironment(folders, environment = {}) {
  const env = { ...process.env, MESA_SHADER_CACHE_DISABLE: "true" };
  for (const name of ["XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"]) {
    env[name] = folders[name];
  }
  env.DBUS_SESSION_BUS_ADDRESS = folders.bus.address;
  return { ...env, ...environment };
}

/** The processes whose parent is `pid`, as { pid, args }, those that vanish meanwhile left out. */
export async function childProcesses(pid) {
  const children = [];
  for (const entry of await readdir("/proc").catch(() => [])) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = await readFile(`/proc/${entry}/stat`, "utf8").catch(() => "");
    // The command name may hold spaces and brackets; the fields after its last ")" do not.
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    if (Number(fields[1]) !== pid) continue;
    const args = (await readFile(`/proc/${entry}/cmdline`, "utf8").catch(() => "")).split("\0");
    children.push({ pid: Number(entry), args });
  }
  return children;
}

/** Whether the process runs (a zombie, whose parent has not collected it yet, does not). */
async function isRunning(pid) {
  const stat = await readFile(`/proc/${pid}/stat`, "utf8").catch(() => "");
  return stat !== "" && stat.slice(stat.lastIndexOf(")") + 2, stat.lastIndexOf(")") + 3) !== "Z";
}

/**
 * The X window id of the program's shown top-level window on `display` (DISPLAY unless given),
 * or null while there is none. GTK's hidden client-leader window carries the program's id too.
 */
export async function shownWindow(pid, { display = process.env.DISPLAY } = {}) {
  const x = (tool, args) => run(tool, ["-display", display, ...args]);
  const { stdout: tree } = await x("xwininfo", ["-root", "-children"]);
  for (const [match] of tree.matchAll(/^\s+0x[0-9a-f]+/gm)) {
    const id = match.trim();
    const { stdout: props } = await x("xprop", ["-id", id, "_NET_WM_PID"]);
    if (!props.includes(`_NET_WM_PID(CARDINAL) = ${pid}\n`)) continue;
    const { stdout: info } = await x("xwininfo", ["-id", id]);
    if (info.includes("Map State: IsViewable")) return id;
  }
  return null;
}

/** The program's own log file inside the private folders. */
export function nativeLogPath(folders) {
  return path.join(folders.XDG_DATA_HOME, "studio.velmoray.quorlan", "logs", "quorlan.log");
}

/** What a program run wrote to its log file so far ("" before it wrote any). */
function readOutput(logPath) {
  return readFile(logPath, "utf8").catch(() => "");
}

/**
 * Runs the executable without a driver, with `environment` over the folders' own. exited
 * resolves with { code, signal }; stop() ends the program's process group and waits for it; pid
 * is the program's process; output() reads what the program and its children wrote.
 */
export function runProgram(folders, { environment = {} } = {}) {
  const logPath = path.join(folders.root, "program.log");
  const logFd = openSync(logPath, "a");
  const child = spawn(path.resolve(process.env.QUORLAN_EXECUTABLE), [], {
    env: programEnvironment(folders, environment),
    detached: true,
    stdio: ["ignore", logFd, logFd],
  });
  closeSync(logFd);
  const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
  const stop = async () => {
    try {
      process.kill(-child.pid, "SIGTERM");
    } catch {
      // already gone
    }
    return exited;
  };
  folders.programs?.add(stop);
  return { pid: child.pid, exited, stop, output: () => readOutput(logPath) };
}

// Every role the service knows: without them a user list holds only role "user".
const USER_ROLES = ["admin", "developer", "sales-agent", "support-agent", "read-only", "user"];
// The service's largest page.
const RECORDS_PAGE_SIZE = 100;

/**
 * Starts the fake licensing service on a free port, with `flags` after its own (for instance
 * ["--licenses", "2050"]); resolves with { url, records, post, requests, stop }.
 */
export async function startFakeKeygen({ token, account, flags = [] }) {
  const port = await freePort();
  const logFolder = await mkdtemp(path.join(os.tmpdir(), "quorlan-fake-"));
  const requestLog = path.join(logFolder, "requests.log");
  const child = spawn(
    process.env.QUORLAN_FAKE_KEYGEN,
    ["--port", String(port), "--token", token, "--account", account, "--request-log", requestLog, ...flags],
    { stdio: ["ignore", "pipe", "inherit"] },
  );
  const exited = new Promise((resolve) => child.once("exit", resolve));
  const lines = readline.createInterface({ input: child.stdout });
  const url = await new Promise((resolve, reject) => {
    lines.once("line", resolve);
    child.once("exit", (code) => reject(new Error(`fake-keygen ended with ${code}`)));
  });
  lines.close();
  const stop = async () => {
    child.kill("SIGTERM");
    await exited;
    await rm(logFolder, { recursive: true, force: true });
  };
  const base = url.trim();
  // "METHOD target" of every request the service received so far, in arrival order.
  const requests = async () => (await readOutput(requestLog)).split("\n").filter((line) => line !== "");
  const headers = { authorization: `Bearer ${token}`, accept: "application/vnd.api+json" };
  const page = async (kind, position) => {
    const query = new URLSearchParams(position);
    query.set("page[size]", String(RECORDS_PAGE_SIZE));
    if (kind === "users") for (const role of USER_ROLES) query.append("roles[]", role);
    const response = await fetch(`${base}/v1/accounts/${account}/${kind}?${query}`, { headers });
    if (!response.ok) throw new Error(`GET ${kind}: ${response.status} ${await response.text()}`);
    return (await response.json()).data;
  };
  // Everything the service holds now, to check that a screen's change reached it: the first page
  // by number, each further one after the last record so far, as far as the service has records.
  const records = async (kind) => {
    const all = [];
    let position = { "page[number]": "1" };
    for (;;) {
      const rows = await page(kind, position);
      all.push(...rows);
      if (rows.length < RECORDS_PAGE_SIZE) return all;
      position = { "page[cursor]": all.at(-1).id };
    }
  };
  // Asks the service for a change as the account's administrator, for set-up no screen offers.
  const post = async (route) => {
    const response = await fetch(`${base}/v1/accounts/${account}/${route}`, { method: "POST", headers });
    if (!response.ok) throw new Error(`POST ${route}: ${response.status} ${await response.text()}`);
    return (await response.json()).data;
  };
  return { url: base, records, post, requests, stop };
}

/**
 * A loopback HTTP server on a fixed port (0: a free one, then in port): handler(request, body)
 * returns { status, headers, body }. Every request is kept in requests as
 * { method, url, headers, body }.
 */
export async function startLoopbackServer(port, handler) {
  const requests = [];
  const server = http.createServer((request, response) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", async () => {
      const body = Buffer.concat(chunks);
      requests.push({ method: request.method, url: request.url, headers: request.headers, body });
      const answer = await handler(request, body);
      response.writeHead(answer.status, answer.headers ?? {});
      response.end(answer.body);
    });
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  const stop = () => new Promise((resolve) => {
    server.closeAllConnections();
    server.close(resolve);
  });
  return { port: server.address().port, requests, stop };
}

class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  async command(method, route, body) {
    const response = await fetch(`${this.base}/session/${this.id}${route}`, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`${method} ${route}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  }

  /** Asks the driver to load a URL in the view; resolves once the driver answers. */
  navigate(url) {
    return this.command("POST", "/url", { url });
  }

  currentUrl() {
    return this.command("GET", "/url");
  }

  /** Runs a script body in the page and returns what it returns. */
  execute(script, args = []) {
    return this.command("POST", "/execute/sync", { script, args });
  }

  /** Runs a script body whose last argument is the callback that ends it with a value. */
  executeAsync(script, args = []) {
    return this.command("POST", "/execute/async", { script, args });
  }

  /** Waits for the first shown element at an XPath and returns its reference. */
  find(xpath) {
    return until(`an element at ${xpath}`, async () => {
      const found = await this.command("POST", "/elements", { using: "xpath", value: xpath });
      for (const element of found) {
        const id = element[ELEMENT_KEY];
        if (await this.command("GET", `/element/${id}/displayed`)) return id;
      }
      return null;
    });
  }

  /**
   * Clicks the first shown element at an XPath, waiting until it takes the click: enabled, at
   * rest (a dialog that is still zooming in moves its fields between the driver's aim and its
   * press) and not covered at its centre (a toast over a field takes the press instead).
   */
  async click(xpath) {
    await until(`a click on ${xpath}`, async () => {
      const id = await this.find(xpath);
      if (!(await this.command("GET", `/element/${id}/enabled`))) return false;
      const element = { [ELEMENT_KEY]: id };
      const box = "const b = arguments[0].getBoundingClientRect(); const box = [b.left, b.top, b.width, b.height].join();";
      const before = await this.execute(`${box} return box;`, [element]);
      await sleep(50);
      const state = await this.execute(
        `${box}
         if (box !== arguments[1]) return "it is still moving";
         const element = arguments[0];
         element.scrollIntoView({ block: "nearest", inline: "nearest" });
         const at = element.getBoundingClientRect();
         const hit = document.elementFromPoint(at.left + at.width / 2, at.top + at.height / 2);
         const reached = hit !== null && (element.contains(hit) || hit.contains(element) || (element.id !== "" && hit.htmlFor === element.id));
         return reached ? "" : "another element covers its centre";`,
        [element, before],
      );
      if (state) throw new Error(state);
      await this.command("POST", `/element/${id}/click`, {});
      return true;
    });
  }

  /**
   * Replaces the value of the form control at an XPath by typing `text`, once; fails if the
   * control then holds anything else.
   */
  async type(xpath, text) {
    const id = await this.find(xpath);
    // A field low in a scrolling dialog body sits under the dialog's footer until scrolled to.
    await this.execute(`arguments[0].scrollIntoView({ block: "center" });`, [{ [ELEMENT_KEY]: id }]);
    await this.command("POST", `/element/${id}/clear`, {});
    await this.command("POST", `/element/${id}/value`, { text });
    await until(`${xpath} to hold ${JSON.stringify(text)} as typed`, async () => {
      const held = await this.command("GET", `/element/${id}/property/value`);
      if (held !== text) throw new Error(`it holds ${JSON.stringify(held)}`);
      return true;
    });
  }

  /** Puts `text` into the text box at an XPath at once, as a paste does: one input event for the whole text. */
  async paste(xpath, text) {
    const id = await this.find(xpath);
    await this.execute(
      `const [box, text] = arguments;
       box.focus();
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(box, text);
       box.dispatchEvent(new Event("input", { bubbles: true }));`,
      [{ [ELEMENT_KEY]: id }, text],
    );
  }

  /** Waits until the form control at an XPath holds `value` (a form fills itself after opening). */
  waitForValue(xpath, value) {
    return until(`${xpath} to hold ${JSON.stringify(value)}`, async () => {
      const id = await this.find(xpath);
      return (await this.command("GET", `/element/${id}/property/value`)) === value;
    });
  }

  /** Waits until some element at an XPath is shown, or until none is when `present` is false. */
  async waitFor(xpath, present = true) {
    if (present) return this.find(xpath);
    return until(`no element at ${xpath}`, async () => {
      const found = await this.command("POST", "/elements", { using: "xpath", value: xpath });
      for (const element of found) {
        if (await this.command("GET", `/element/${element[ELEMENT_KEY]}/displayed`)) return false;
      }
      return true;
    });
  }

  /** Opens the choice at an XPath and picks its option `text`. */
  async choose(xpath, text) {
    await this.click(xpath);
    await this.click(option(text));
    await this.waitFor(option(text), false);
  }

  /** Whether the first shown element at an XPath takes input. */
  async isEnabled(xpath) {
    const id = await this.find(xpath);
    return this.command("GET", `/element/${id}/enabled`);
  }

  /**
   * Presses keys one after another where the focus is, each given as its WebDriver value
   * ("\uE00C" is Escape); keys in `holding` stay down meanwhile.
   */
  pressKeys(keys, holding = []) {
    const press = (key) => [
      { type: "keyDown", value: key },
      { type: "keyUp", value: key },
    ];
    const actions = [
      ...holding.map((key) => ({ type: "keyDown", value: key })),
      ...keys.flatMap(press),
      ...holding.map((key) => ({ type: "keyUp", value: key })),
    ];
    return this.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  }

  /** Whether some element at an XPath is shown now. */
  async isShown(xpath) {
    const found = await this.command("POST", "/elements", { using: "xpath", value: xpath });
    for (const element of found) {
      if (await this.command("GET", `/element/${element[ELEMENT_KEY]}/displayed`)) return true;
    }
    return false;
  }

  /**
   * Opens the menu whose button is at `trigger` with one click and waits until it is open and
   * shows the item at `item`. The click waits until no menu, dialog or choice list is open, as a
   * press outside one closes it instead; one that is still fading out as it closes takes no clicks.
   */
  async openMenu(trigger, item) {
    await until("no open menu, dialog or choice list", async () =>
      (await this.command("POST", "/elements", { using: "xpath", value: OPEN_LAYER })).length === 0,
    );
    await this.click(trigger);
    await until(`the menu of ${trigger} to be open and show ${item}`, async () => {
      const id = await this.find(trigger);
      const expanded = await this.command("GET", `/element/${id}/attribute/aria-expanded`);
      if (expanded !== "true") throw new Error(`its button has aria-expanded=${expanded}`);
      return this.isShown(item);
    });
  }

  /** Opens the menu of the table row that contains `row` and waits until it offers `entry`. */
  openRowMenu(row, entry) {
    return this.openMenu(rowMenu(row), menuItem(entry));
  }

  /** Chooses `entry` from the menu of the table row that contains `row`. */
  async chooseFromRowMenu(row, entry) {
    await this.openRowMenu(row, entry);
    await this.click(menuItem(entry));
  }

  /**
   * Scrolls the list table to its end until it holds `count` rows, drawn or not (the row of a page
   * still loading not counted). Each step waits in the page, scrolling at every frame, until the
   * rows grow, and gives up when they have not grown for the wait limit.
   */
  async scrollUntilRows(count) {
    let shown = 0;
    while (shown < count) {
      const before = shown;
      const grown = this.executeAsync(
        `const [before, done] = arguments;
         const step = () => {
           const table = document.querySelector("table");
           const shown = Number(table?.getAttribute("aria-rowcount") ?? 1) - 1;
           if (shown > before) return done(shown);
           if (table) table.parentElement.scrollTop = table.parentElement.scrollHeight;
           requestAnimationFrame(step);
         };
         step();`,
        [before],
      );
      shown = await grown.catch((error) => {
        throw new Error(`gave up waiting for the table to show more than ${before} of ${count} rows: ${error.message}`);
      });
    }
    return shown;
  }

  /**
   * The first line of the first cell of every row the list table holds, in order: scrolls the
   * table from its top to its end a view at a time, reading the rows drawn at each frame. Each
   * script takes a bounded number of frames, so that a slow window stays within the wait limit.
   */
  async tableRowNames() {
    const names = [];
    for (let top = 0, end = false; !end; ) {
      ({ top, end } = await this.executeAsync(
        `const [top, done] = arguments;
         const table = document.querySelector("table");
         const box = table.parentElement;
         box.scrollTop = top;
         const names = [];
         let frames = 0;
         const step = () => {
           for (const row of table.querySelectorAll("tbody tr[aria-rowindex]"))
             names[Number(row.getAttribute("aria-rowindex")) - 2] = row.cells[0].innerText.split("\\n")[0];
           const end = box.scrollTop + box.clientHeight >= box.scrollHeight - 1;
           if (end || ++frames === 20) return done({ top: box.scrollTop + box.clientHeight, end, names });
           // The rows drawn reach past each edge of the view, so whole views leave no row unread.
           box.scrollTop += box.clientHeight;
           requestAnimationFrame(step);
         };
         requestAnimationFrame(step);`,
        [top],
      ).then(({ names: read, ...rest }) => {
        read.forEach((name, index) => {
          if (name !== null) names[index] = name;
        });
        return rest;
      }));
    }
    const count = await this.execute(`return Number(document.querySelector("table").getAttribute("aria-rowcount")) - 1;`);
    return Array.from({ length: count }, (_, index) => names[index]);
  }

  /** Moves the page's router to a path without reloading the page. */
  openPath(route) {
    return this.execute(
      `history.pushState(null, "", arguments[0]); dispatchEvent(new PopStateEvent("popstate"));`,
      [route],
    );
  }

  /** Fills the open account dialog as the operator does and adds the account. */
  async fillAccountDialog({ name, account, token, url }) {
    await this.type(byLabel("Name"), name);
    await this.type(byLabel("Account ID"), account);
    await this.type(byLabel("API Token"), token);
    await this.type(byLabel("Domain"), url);
    await this.click(`//*[@role='dialog']${byText("Add Account", "button")}`);
  }

  /** Adds an account through the procedure channel and returns its record id. */
  async addAccount(account) {
    const added = await this.procedure({
      id: "add-account",
      method: "mutation",
      params: { path: "settings.add_account", input: account },
    });
    if (added.payload?.result?.type !== "response") throw new Error(`add_account: ${JSON.stringify(added)}`);
    const listed = await this.procedure({ id: "accounts", method: "query", params: { path: "settings.get_accounts" } });
    const record = listed.payload.result.data.find((entry) => entry.account_id === account.account_id);
    if (!record) throw new Error(`the added account is not listed: ${JSON.stringify(listed)}`);
    return record.id;
  }

  /** Waits until the page has loaded and shown its hidden window. */
  waitForShow() {
    return until("the page to show its window", async () =>
      (await this.execute("return window.__SHELL__ !== undefined && document.visibilityState === 'visible';")) === true,
    );
  }

  /** Sends one procedure request through the page bridge and resolves with the answer to it. */
  procedure(request) {
    return this.executeAsync(
      `const [request, done] = arguments;
       window.__SHELL__.emit("plugin:rspc:transport", request).then(
         (payload) => done({ payload }), (error) => done({ error: String(error) }));`,
      [request],
    );
  }
}

/**
 * Starts a driver and a session with the executable; close() ends both and removes the folders
 * unless the caller passed its own; programPid() finds the program's process.
 * With QUORLAN_E2E_LOG set, close() prints what the driver and the program wrote.
 */
export async function launchApp({ folders: given } = {}) {
  // Folders handed in belong to the caller, who may run the program in them again.
  const folders = given ?? (await privateFolders());
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const env = programEnvironment(folders);
  // The driver, the program and its web processes write to a log file rather than to the test
  // runner's pipes, which a lingering web process would otherwise hold open; the driver leads its
  // own process group so that closing ends all of them.
  const logPath = path.join(folders.root, "program.log");
  const logFd = openSync(logPath, "a");
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env, detached: true, stdio: ["ignore", logFd, logFd] });
  closeSync(logFd);
  const driverExited = new Promise((resolve) => driver.once("exit", resolve));

  // The driver starts the program itself, as its only child that runs the executable.
  const executable = path.resolve(process.env.QUORLAN_EXECUTABLE);
  const programPid = async () =>
    (await childProcesses(driver.pid)).find((child) => child.args[0] === executable)?.pid ?? null;

  const close = async (session) => {
    const program = await programPid();
    if (session) await session.command("DELETE", "").catch(() => {});
    try {
      process.kill(-driver.pid, "SIGTERM");
    } catch {
      // already gone
    }
    await driverExited;
    // Until then it holds the application id on the bus, and a program started next in these
    // folders would hand its start over to it.
    if (program !== null) await until("the program to end", async () => !(await isRunning(program)));
    if (process.env.QUORLAN_E2E_LOG) process.stderr.write(await readOutput(logPath));
    if (!given) await removeFolders(folders);
  };

  try {
    await until("the driver", async () => (await (await fetch(`${base}/status`)).json()).value.ready);
    const response = await fetch(`${base}/session`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({
        capabilities: {
          alwaysMatch: {
            "webkitgtk:browserOptions": { binary: path.resolve(process.env.QUORLAN_EXECUTABLE), args: [] },
          },
        },
      }),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`new session: ${JSON.stringify(answer.value)}`);
    const session = new Session(base, answer.value.sessionId);
    await session.command("POST", "/timeouts", { script: WAIT_LIMIT_MS });
    return { session, folders, programPid, close: () => close(session) };
  } catch (error) {
    await close(null);
    throw error;
  }
}

/**
 * In a program just launched, adds the account { account, token, domain } named "Journey" and
 * shows `screen` of that account.
 */
export async function openAccountScreen(session, { account, token, domain }, screen) {
  await session.waitForShow();
  const id = await session.addAccount({ name: "Journey", account_id: account, token, domain });
  // The page learns of the account from a fresh start: the welcome page then moves to the
  // dashboard, and the screen is opened from there.
  await session.navigate("app://localhost/");
  await session.waitForShow();
  const where = () => session.execute("return location.pathname;");
  await until("the dashboard", async () => (await where()).startsWith("/dashboard"));
  const route = `/dashboard/${id}/${screen}`;
  await session.openPath(route);
  await until(`the ${screen} screen`, async () => (await where()) === route);
}

/**
 * Launches the program with one account on a fresh fake service and shows `screen` of that
 * account; close() ends both. `flags` go to the fake service; `token` is the one the account is
 * stored with, the service's own unless given. `folders` are the program's private folders.
 */
export async function launchWithAccount(screen, { flags = [], token } = {}) {
  const credentials = { token: "admin-journey-token", account: "journey-account" };
  const fake = await startFakeKeygen({ ...credentials, flags });
  let app;
  try {
    app = await launchApp();
    await openAccountScreen(app.session, { ...credentials, token: token ?? credentials.token, domain: fake.url }, screen);
  } catch (error) {
    await app?.close();
    await fake.stop();
    throw error;
  }
  return {
    session: app.session,
    fake,
    folders: app.folders,
    close: async () => {
      await app.close();
      await fake.stop();
    },
  };
}
