// Starts `lumara serve` on a free loopback port against its own SQLite demo repository, and
// stops it again. A missing binary or a server that does not come up fails the test.

import { execFile, spawn } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import WebSocket from "ws";

import { addressAsTyped } from "../../../web/address.js";

const run = promisify(execFile);
const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, "../../..");
// Absolute, so that a program run with another working directory (CPack in the build folder) finds it.
export const buildDir = path.resolve(process.env.LUMARA_BUILD_DIR ?? path.join(sourceDir, "build"));
export const cli = path.join(buildDir, "bin", "lumara");
const odbcEnv = { ...process.env, ODBCSYSINI: path.join(buildDir, "odbc") };
// Generous: a busy machine can take long to start a process, and a server that does not start
// fails the test all the same.
const STARTUP_MS = 60000;
// A stopping server drains its pages first ([web] drain_seconds, 5 s unless told).
const STOP_MS = 15000;

// options.sql: statements run on the fresh demo repository (sqlite3) before the server
// starts; options.settings: more TOML appended to the settings file; options.testPanel: the
// test panel is enabled; options.env: more environment for the server. With [web]
// metrics_listen, metrics() reads the metrics there; options.repository: the SQLite demo
// repository of another server, shared with it (it outlives this server).
export async function startServer(options = {}) {
  const dir = await mkdtemp(path.join(tmpdir(), "lumara-browser-"));
  const db = options.repository ?? path.join(dir, "repository.db");
  if (!options.repository) await run(cli, ["repo", "init-demo", "--out", db], { env: odbcEnv });
  if (options.sql) {
    const script = path.join(dir, "customise.sql");
    await writeFile(script, options.sql);
    await run("sqlite3", [db, `.read ${script}`]);
  }
  const settingsPath = path.join(dir, "lumara.toml");
  await writeFile(settingsPath, [
    "[screen]", "dpi = 96", "",
    "[test_panel]", `enabled = ${options.testPanel === true}`, 'user_name = "demo"', 'server = "demo"', "",
    "[data_sources.demo]", `odbc = "Driver=SQLite3;Database=${db}"`, "",
    options.settings ?? "",
  ].join("\n"));

  const env = { ...odbcEnv, ...options.env };
  const child = spawn(cli, ["serve", "--settings", settingsPath, "--listen", "127.0.0.1:0"], {
    env, stdio: ["ignore", "pipe", "pipe"],
  });
  let metricsPort = null;
  let log = "";
  child.stderr.on("data", (chunk) => { log += chunk; });
  const port = await new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error(`lumara serve did not start:\n${log}`)), STARTUP_MS);
    child.stdout.on("data", (chunk) => {
      out += chunk;
      metricsPort ??= Number(/\/metrics on port (\d+)/.exec(out)?.[1] ?? "") || null;
      const match = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`lumara serve exited (${code}):\n${log}`));
    });
    child.on("error", (error) => {
      clearTimeout(timer);
      reject(error);
    });
  });
  const origin = `http://127.0.0.1:${port}`;

  return {
    origin,
    port,
    pid: child.pid,
    settingsPath,
    db,
    log: () => log,
    // The headless host's dump of the same address (and events), for comparing boxes; the
    // client area in twips (800 x 600 CSS pixels unless told).
    async render(address, events = [], { clientSize = "12000x9000" } = {}) {
      const args = ["render", "--settings", settingsPath, "--client-size", clientSize,
        "--address", address];
      for (const event of events) args.push("--event", event);
      try {
        const { stdout } = await run(cli, args, { env: odbcEnv, maxBuffer: 64 * 1024 * 1024 });
        return JSON.parse(stdout);
      } catch (error) {
        if (error.code === 3 && error.stdout) return JSON.parse(error.stdout);  // boxes shown
        throw error;
      }
    },
    metrics: () => readMetrics(metricsPort ? `http://127.0.0.1:${metricsPort}` : origin),
    metricsPort,
    // Sends SIGTERM and returns at once, with a promise of the exit code.
    terminate() {
      const exited = child.exitCode !== null || child.signalCode !== null
        ? Promise.resolve(child.exitCode)
        : new Promise((resolve) => child.once("exit", (code) => resolve(code)));
      child.kill("SIGTERM");
      return exited;
    },
    // Ends the server at once, as a crash would.
    async kill() {
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((resolve) => child.once("exit", resolve));
        child.kill("SIGKILL");
        await exited;
      }
    },
    // Stops the server with SIGTERM (SIGKILL after a while); resolves with its exit code.
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((resolve) => child.once("exit", resolve));
        child.kill("SIGTERM");
        const timer = setTimeout(() => child.kill("SIGKILL"), STOP_MS);
        await exited;
        clearTimeout(timer);
      }
      await rm(dir, { recursive: true, force: true });
      return child.exitCode;
    },
  };
}

// The hello a browser page at path would send once loaded: the page is fetched, as a browser
// would, so that its page token comes along. options.headers go with the page request.
export async function pageHello(origin, path, { width = 800, height = 600, headers = {} } = {}) {
  const url = new URL(origin + path);
  const response = await fetch(url, { headers, signal: AbortSignal.timeout(10000) });
  const html = await response.text();
  const token = /<meta name="lumara-page-token" content="([^"]*)">/.exec(html)?.[1];
  if (!token) throw new Error(`no page token for ${path} (${response.status}): ${html.slice(0, 200)}`);
  return { type: "hello", address: addressAsTyped(url.href), width, height, token };
}

// Opens a page WebSocket at url and resolves with the HTTP status of the answer (101 when it
// opened; the socket is then dropped). options: origin, headers, localAddress (the address to
// connect from, e.g. another loopback address than 127.0.0.1).
export function upgradeStatus(url, { origin, headers = {}, localAddress } = {}) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(url, { origin, headers, localAddress, rejectUnauthorized: false });
    socket.on("open", () => {
      socket.terminate();
      resolve(101);
    });
    socket.on("unexpected-response", (request, response) => {
      resolve(response.statusCode);
      request.destroy();
    });
    socket.on("error", reject);
  });
}

// The server's /metrics counters as numbers by name.
// How many threads of process pid go by this name now (the server's document workers name
// themselves "lumara-doc" while they run a document's work and "lumara-idle" while they wait).
export function threadsNamed(pid, name) {
  return readdirSync(`/proc/${pid}/task`).filter((task) => {
    try {
      return readFileSync(`/proc/${pid}/task/${task}/comm`, "utf8").trim() === name;
    } catch {
      return false;  // the thread ended while being read
    }
  }).length;
}

export async function readMetrics(origin) {
  const text = await (await fetch(`${origin}/metrics`, { signal: AbortSignal.timeout(10000) })).text();
  return Object.fromEntries([...text.matchAll(/^(lumara_\w+) (\S+)$/gm)].map((m) => [m[1], Number(m[2])]));
}

// Polls fn until it returns a truthy value; fails after timeoutMs (30 s unless told, for a busy
// machine). For conditions outside the browser (the server's /metrics), where there is nothing
// to wait on.
export async function eventually(fn, { timeoutMs = 30000, intervalMs = 50, message = "condition" } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    last = await fn();
    if (last) return last;
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
  throw new Error(`timed out waiting for ${message} (last: ${JSON.stringify(last)})`);
}
