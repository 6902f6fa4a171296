// One page of 100 licenses from a canned loopback service (canned_service.mjs: a fixed document
// served from memory on kept connections), asked for in turns by the page in the real window
// (license.list_licenses over the bridge, timed in the page from the first request's emit to the
// last answer event) and by this process (a kept-connection request plus JSON.parse of the same
// document: the floor), then by one curl process with one URL per request (each transfer's own
// time_total). Each is timed in blocks of 10 calls one after another: the page's clock ticks in
// whole milliseconds, about a tenth of a call. The order of the three turns rotates from round to
// round. Prints the medians per call and the ratio; asserts nothing.
import { execFile, spawn } from "node:child_process";
import http from "node:http";
import path from "node:path";
import readline from "node:readline";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { launchApp } from "../tests/e2e/harness.mjs";
import { ratioLine } from "./floor.mjs";

const RECORDS = 100;
const ROUNDS = 10;
const PER_ROUND = 10;
const WARM_UP = 3;

const run = promisify(execFile);
const here = path.dirname(fileURLToPath(import.meta.url));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function startCannedService(account) {
  const child = spawn(process.execPath, [path.join(here, "canned_service.mjs"), String(RECORDS), account], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  const lines = readline.createInterface({ input: child.stdout });
  const line = await new Promise((resolve, reject) => {
    lines.once("line", resolve);
    child.once("exit", (code) => reject(new Error(`canned_service ended with ${code}`)));
  });
  lines.close();
  const [url, bytes] = line.trim().split(" ");
  return {
    url,
    bytes: Number(bytes),
    stop: async () => {
      child.kill("SIGTERM");
      await exited;
    },
  };
}

// Sequential calls from the page; resolves with the milliseconds from the first emit to the last answer.
async function bridgeCalls(session, count, round) {
  const answer = await session.executeAsync(
    `const [count, round, records, done] = arguments;
     (async () => {
       const start = performance.now();
       for (let i = 0; i < count; i += 1) {
         const payload = await window.__SHELL__.emit("plugin:rspc:transport", {
           id: "bench-" + round + "-" + i, method: "query",
           params: { path: "license.list_licenses", input: { page_size: records, page_number: 1 } },
         });
         const rows = payload.result.type === "response" ? payload.result.data.length : -1;
         if (rows !== records) return done({ error: JSON.stringify(payload).slice(0, 300) });
       }
       done({ ms: performance.now() - start });
     })().catch((error) => done({ error: String(error) }));`,
    [count, round, RECORDS],
  );
  if (answer.error) throw new Error(`license.list_licenses: ${answer.error}`);
  return answer.ms;
}

// The floor: the same request on one kept connection, its body read whole and parsed; the
// milliseconds all of them took.
async function keptRequests(agent, url, headers, count) {
  const start = performance.now();
  for (let i = 0; i < count; i += 1) {
    const document = await new Promise((resolve, reject) => {
      http
        .get(url, { agent, headers }, (response) => {
          const chunks = [];
          response.on("data", (chunk) => chunks.push(chunk));
          response.on("end", () => {
            try {
              resolve(JSON.parse(Buffer.concat(chunks).toString("utf8")));
            } catch (error) {
              reject(error);
            }
          });
          response.on("error", reject);
        })
        .on("error", reject);
    });
    if (document.data.length !== RECORDS) throw new Error(`the canned page holds ${document.data.length} licenses`);
  }
  return performance.now() - start;
}

// One curl process with one URL per request: the milliseconds of its transfers together.
async function curlCalls(url, headers, count) {
  const args = ["--silent", "--show-error", "--fail", "--write-out", "%{time_total} %{num_connects}\\n"];
  for (const [name, value] of Object.entries(headers)) args.push("--header", `${name}: ${value}`);
  for (let i = 0; i < count; i += 1) args.push("--output", "/dev/null", url);
  const { stdout } = await run("curl", args, { env: { ...process.env, no_proxy: "127.0.0.1" } });
  const lines = stdout.trim().split("\n").map((line) => line.split(" ").map(Number));
  return { ms: lines.reduce((total, [seconds]) => total + seconds * 1000, 0), connects: lines.reduce((n, [, c]) => n + c, 0) };
}

const credentials = { token: "bench-token", account: "5e3ac3fc-6a46-4a48-a3d6-f2c9de7a1b45" };
const service = await startCannedService(credentials.account);
const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
let app;
try {
  app = await launchApp();
  await app.session.waitForShow();
  await app.session.addAccount({ name: "Bench", account_id: credentials.account, token: credentials.token, domain: service.url });

  // The request the handler sends for this input (a self-hosted address takes no accounts/<id>).
  const url = `${service.url}/v1/licenses?page%5Bnumber%5D=1&page%5Bsize%5D=${RECORDS}`;
  const headers = {
    Accept: "application/vnd.api+json",
    "Keygen-Version": "1.7",
    Authorization: `Bearer ${credentials.token}`,
  };

  await bridgeCalls(app.session, WARM_UP, "warm");
  await keptRequests(agent, url, headers, WARM_UP);
  await curlCalls(url, headers, WARM_UP);
  const bridge = [];
  const floor = [];
  const plain = [];
  let connects = 0;
  const turns = [
    async (round) => bridge.push(await bridgeCalls(app.session, PER_ROUND, round)),
    async () => floor.push(await keptRequests(agent, url, headers, PER_ROUND)),
    async () => {
      const curl = await curlCalls(url, headers, PER_ROUND);
      plain.push(curl.ms);
      connects += curl.connects;
    },
  ];
  for (let round = 0; round < ROUNDS; round += 1) {
    for (let turn = 0; turn < turns.length; turn += 1) await turns[(round + turn) % turns.length](round);
  }
  const load = (await run("cat", ["/proc/loadavg"])).stdout.split(" ").slice(0, 3).join(" ");
  const perCall = (blocks) => median(blocks) / PER_ROUND;
  const [bridgeMs, floorMs, plainMs] = [perCall(bridge), perCall(floor), perCall(plain)];
  const fixed = (ms) => ms.toFixed(2);
  const blocks = `median of ${ROUNDS} blocks of ${PER_ROUND} calls`;
  console.log(`list_licenses (${RECORDS} records) over the bridge: ${fixed(bridgeMs)} ms a call (${blocks})`);
  console.log(
    `floor: kept-connection request plus JSON.parse of the same ${(service.bytes / 1024).toFixed(0)} KB document in one process: ` +
      `${fixed(floorMs)} ms a call (${blocks})`,
  );
  ratioLine(`list_licenses (${RECORDS} records) over the bridge / kept-connection request plus parse`, bridgeMs / floorMs, 2.5);
  console.log(
    `same request with curl, one process per ${PER_ROUND} URLs: ${fixed(plainMs)} ms a transfer (${blocks}, on ${connects} connections)`,
  );
  console.log(`bridge / curl transfer on a kept connection: ${(bridgeMs / plainMs).toFixed(2)}; load ${load}`);
} finally {
  agent.destroy();
  await app?.close();
  await service.stop();
}
