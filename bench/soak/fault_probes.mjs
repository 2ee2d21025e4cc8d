#!/usr/bin/env node
// Fault probes for the web host, meant to run while the soak's pages keep it busy: databases
// that refuse, never answer or die mid-window, a tab page whose database vanishes, hostile
// repository rows, pages that go away mid-call, malformed page traffic and hostile HTTP. Each
// probe checks what the user sees and that the host goes on serving a normal demo page.
//
//   import { prepareFaults, runFaultProbes } from "./fault_probes.mjs";
//   const { settings, cleanup } = await prepareFaults(dir, { postgres });  // TOML for the server
//   const rows = await runFaultProbes(server, { rounds, postgres });      // server = { port, origin, child }
//
// On its own it starts a server, runs one round without other load and prints the table:
//
//   node bench/soak/fault_probes.mjs --self-test [--postgres]
//
// --postgres adds a private PostgreSQL 15 server (run as root: it is started as the system user
// lumara-pg) that a probe stops while a window is being drawn and starts again. Loopback only;
// every wait has a deadline. Exit status 0 when every row is ok.

import { execFile, spawn, spawnSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { copyFile, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { existsSync, rmSync } from "node:fs";
import net from "node:net";
import { constants, tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs, promisify } from "node:util";

import WebSocket from "ws";

import { buildDir, cli, eventually, pageHello, readMetrics, sourceDir } from "../../tests/browser/support/lumara_server.mjs";
import { serve } from "./serve.mjs";
import { connectTo, rawRequest } from "../../tests/browser/support/raw_http.mjs";
import { startSilentDatabase } from "../../tests/browser/support/silent_database.mjs";
import { readChanges } from "../../web/change_reader.js";

const run = promisify(execFile);
const odbcEnv = { ...process.env, ODBCSYSINI: path.join(buildDir, "odbc") };
const PG_BIN = "/usr/lib/postgresql/15/bin";
const PG_SERVER_USER = "lumara-pg";

// A login the pages give to unreachable servers: its password must never reach a page.
const SECRET = "Pw-Never-Shown-7f3a";
const launch = (window, rc, source, user = "demo", password = "") =>
  `/form?p=${window}|${rc}|${user}|${password}|oracle|${source}|`;
const NORMAL = launch(10, 1, "intact");  // the tabbed demo window, as the soak's pages open it
const ORDER = launch(20, 0, "intact");
const MISSING_WINDOW = launch(999, 0, "intact");

// Repository rows no well-behaved application writes; each window ends in exactly this box.
const HOSTILE_NUMBERS = [
  { window: 101, row: "window", column: "top_c", value: "null", box: "Error Invalid use of Null" },
  { window: 102, row: "control", column: "left_c", value: "'twelve'", box: "Error Type mismatch" },
  { window: 103, row: "control", column: "type", value: "40000", box: "Error Overflow" },
  { window: 104, row: "window", column: "objid", value: "2147483648", box: "Error Overflow" },
  { window: 105, row: "control", column: "intval4", value: "null", box: "Error Invalid use of Null" },
  { window: 106, row: "window", column: "right_c", value: "1e300", box: "Error Overflow" },
];
// Titles shown as given: markup, control characters, a megabyte. Window 111 (its tab page) is
// stored twice; the first row is the one drawn.
const HOSTILE_TITLES_WINDOW = 110;
const MARKUP = "<img src=x onerror=alert(1)><script>alert(2)</script>&amp;";
const CONTROL_CHARACTERS = "a\x01\x07\tb\r\n\x1b[31mc\x7f";
const MEGABYTE = "M".repeat(1 << 20);

// What prepareFaults made, for runFaultProbes (the soak calls the two apart).
let prepared = null;

// ---------------------------------------------------------------------------------------------
// Preparing the data sources

async function freeLoopbackPort() {
  const listener = net.createServer();
  await new Promise((resolve) => listener.listen(0, "127.0.0.1", resolve));
  const { port } = listener.address();
  await new Promise((resolve) => listener.close(resolve));
  return port;
}

function toml(name, odbc) {
  return `[data_sources.${name}]\nodbc = ${JSON.stringify(odbc)}`;
}

function sqlText(text) {
  return `'${text.replaceAll("'", "''")}'`;
}

function controlRow(windowObjid, type, top, bottom, left, right, title, name = "''", intval4 = 0, objid = 0) {
  return "insert into table_control_db (control2window_db, type, top_c, bottom_c, left_c, right_c, " +
    `title, name, vlink_name, intval4, objid) values (${windowObjid}, ${type}, ${top}, ${bottom}, ${left}, ` +
    `${right}, ${title}, ${name}, '', ${intval4}, ${objid});`;
}

function windowRow(id, objid, bottom, right, title) {
  return "insert into table_window_db (id, objid, top_c, bottom_c, left_c, right_c, title, ver_customer) " +
    `values (${id}, ${objid}, 0, ${bottom}, 0, ${right}, ${title}, '');`;
}

// The hostile windows added to a copy of the demo repository (SQLite keeps any value in any column).
function hostileSql() {
  const sql = [];
  for (const c of HOSTILE_NUMBERS) {
    const objid = 9000 + c.window;
    sql.push(windowRow(c.window, objid, 200, 300, sqlText(`hostile ${c.window}`)),
      controlRow(objid, 0, 10, 25, 10, 100, "'before'"),
      controlRow(objid, 0, 30, 45, 10, 100, "'hostile'"),
      c.row === "window"
        ? `update table_window_db set ${c.column} = ${c.value} where id = ${c.window};`
        : `update table_control_db set ${c.column} = ${c.value} where control2window_db = ${objid} and title = 'hostile';`);
  }
  const controls = "'a' || char(1, 7, 9) || 'b' || char(13, 10, 27) || '[31mc' || char(127)";
  const megabyte = "replace(hex(zeroblob(524288)), '0', 'M')";
  const main = 9000 + HOSTILE_TITLES_WINDOW;
  sql.push(windowRow(HOSTILE_TITLES_WINDOW, main, 400, 600, sqlText(MARKUP)),
    controlRow(main, 0, 10, 25, 10, 100, sqlText(MARKUP)),
    controlRow(main, 0, 30, 45, 10, 100, controls),
    controlRow(main, 0, 50, 65, 10, 100, megabyte),
    controlRow(main, 3, 70, 85, 10, 100, "''", sqlText(MARKUP)),
    controlRow(main, 5, 100, 300, 10, 410, sqlText(MARKUP), "'TAB_D_page'", 111),
    windowRow(111, 9111, 100, 100, sqlText(MARKUP)),
    windowRow(111, 9112, 100, 100, "'second row'"),
    controlRow(9111, 0, 5, 20, 5, 95, controls),
    controlRow(9112, 0, 5, 20, 5, 95, "'second'"));
  return sql.join("\n") + "\n";
}

// A PostgreSQL server of the probes' own on 127.0.0.1, which they may stop and start again.
async function startPrivatePostgres() {
  try {
    await run("id", ["-u", PG_SERVER_USER]);
  } catch {
    await run("useradd", ["--system", "--no-create-home", "--shell", "/usr/sbin/nologin", PG_SERVER_USER]);
  }
  const uid = Number((await run("id", ["-u", PG_SERVER_USER])).stdout);
  const gid = Number((await run("id", ["-g", PG_SERVER_USER])).stdout);
  const dir = await mkdtemp(path.join(tmpdir(), "lumara-probes-pg-"));
  const asServerUser = (tool, args) =>
    run("runuser", ["-u", PG_SERVER_USER, "--", `${PG_BIN}/${tool}`, ...args], { timeout: 240000 });
  const pg = {
    dir, user: "lumara", password: randomBytes(18).toString("hex"), port: 0, running: false,
    async start() {
      await asServerUser("pg_ctl", ["-D", `${dir}/data`, "-l", `${dir}/server.log`, "-w", "-t", "180", "-o",
        `-c listen_addresses=127.0.0.1 -p ${pg.port} -k ${dir} -c fsync=off`, "start"]);
      pg.running = true;
    },
    // At once, as a crash or a power cut would.
    async stop() {
      pg.running = false;
      await asServerUser("pg_ctl", ["-D", `${dir}/data`, "-m", "immediate", "-w", "stop"]);
    },
    stopNow() {
      if (!pg.running) return;
      pg.running = false;
      spawnSync("runuser", ["-u", PG_SERVER_USER, "--", `${PG_BIN}/pg_ctl`, "-D", `${dir}/data`, "-m",
        "immediate", "-w", "stop"], { stdio: "ignore", timeout: 30000 });
    },
    // Runs SQL over the server's local socket (trusted) and returns the unaligned output.
    psql(sql) {
      return new Promise((resolve, reject) => {
        const psql = spawn(`${PG_BIN}/psql`, ["-q", "-At", "-v", "ON_ERROR_STOP=1", "-h", dir, "-p", String(pg.port),
          "-U", pg.user, "-d", "postgres"], { stdio: ["pipe", "pipe", "pipe"] });
        let out = "";
        let err = "";
        psql.stdout.on("data", (chunk) => { out += chunk; });
        psql.stderr.on("data", (chunk) => { err += chunk; });
        psql.once("error", reject);
        psql.once("exit", (code) => (code === 0 ? resolve(out) : reject(new Error(`psql: ${err.trim()}`))));
        psql.stdin.end(sql);
      });
    },
  };
  try {
    await run("chown", [`${uid}:${gid}`, dir]);
    const pwfile = path.join(dir, "pwfile");
    await writeFile(pwfile, pg.password + "\n", { mode: 0o600 });
    await run("chown", [`${uid}:${gid}`, pwfile]);
    await asServerUser("initdb", ["-D", `${dir}/data`, "-U", pg.user, "-E", "UTF8", "--locale=C.UTF-8",
      "--auth-host=scram-sha-256", "--auth-local=trust", `--pwfile=${pwfile}`,
      "--no-sync"]);  // a throwaway server: a busy disk would only hold it up
    await rm(pwfile);
    // Another process may take the port between the check and the start: try a few.
    for (let attempt = 0; ; attempt++) {
      pg.port = await freeLoopbackPort();
      try {
        await pg.start();
        break;
      } catch (error) {
        if (attempt === 4) throw error;
      }
    }
    return pg;
  } catch (error) {
    pg.stopNow();
    rmSync(dir, { recursive: true, force: true });
    throw error;
  }
}

// Window 1 reads its grid's value items through a view that sleeps far longer than a probe
// waits, so the server can be stopped while the window is half drawn; window 2 draws quickly.
async function createSleepingRepository(pg, schemaFile) {
  await pg.psql([
    await readFile(schemaFile, "utf8"),
    windowRow(1, 501, 200, 300, "''"),
    controlRow(501, 0, 10, 25, 10, 100, "'before'"),
    controlRow(501, 13, 30, 90, 10, 200, "''", "''", 0, 902),
    controlRow(501, 0, 100, 115, 10, 100, "'after'"),
    "insert into table_value_item (value2control_db, value2, intval3) values (902, 'slow column', 50);",
    windowRow(2, 502, 200, 300, "''"),
    controlRow(502, 13, 30, 90, 10, 200, "''", "''", 0, 903),
    "insert into table_value_item (value2control_db, value2, intval3) values (903, 'quick column', 50);",
    "alter table table_value_item rename to value_item_rows;",
    "create view table_value_item as select value2control_db, value2, intval3 from value_item_rows " +
      "where value2control_db <> 902 or (select true from pg_sleep(25));",
  ].join("\n"));
}

export async function prepareFaults(dir, { postgres = false } = {}) {
  const own = path.join(dir, "faults");
  await mkdir(own, { recursive: true });
  const intact = path.join(own, "intact.db");
  await run(cli, ["repo", "init-demo", "--out", intact], { env: odbcEnv });
  const hostile = path.join(own, "hostile.db");
  await copyFile(intact, hostile);
  const script = path.join(own, "hostile.sql");
  await writeFile(script, hostileSql());
  await run("sqlite3", [hostile, `.read ${script}`]);

  const silent = await startSilentDatabase();
  const state = {
    intact, tabgone: path.join(own, "tabgone.db"), silent, pg: null, closers: [],
  };
  const settings = [
    toml("intact", `Driver=SQLite3;Database=${intact};NoCreat=1`),
    toml("hostile", `Driver=SQLite3;Database=${hostile};NoCreat=1`),
    // The tab probe puts a fresh copy here each time and removes it after the main view.
    toml("tabgone", `Driver=SQLite3;Database=${state.tabgone};NoCreat=1`),
    toml("refused", `Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=${await freeLoopbackPort()};Database=forms`),
    toml("silent", `Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=${silent.port};Database=forms`),
  ];

  // The private server must not outlive the run, however it ends.
  const stopNow = () => {
    state.pg?.stopNow();
    if (state.pg) rmSync(state.pg.dir, { recursive: true, force: true });
  };
  // A signal ends the run through process.exit, so that the exit handlers run.
  const onSignal = (signal) => process.exit(128 + constants.signals[signal]);
  process.once("exit", stopNow);
  process.once("SIGINT", onSignal);
  process.once("SIGTERM", onSignal);
  const cleanup = async () => {
    process.removeListener("exit", stopNow);
    process.removeListener("SIGINT", onSignal);
    process.removeListener("SIGTERM", onSignal);
    stopNow();
    await silent.stop();
    await rm(own, { recursive: true, force: true });
    if (prepared === state) prepared = null;
  };

  try {
    if (postgres) {
      state.pg = await startPrivatePostgres();
      await createSleepingRepository(state.pg, path.join(sourceDir, "schema", "postgresql.sql"));
      settings.push(toml("pgstop", `Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=${state.pg.port};Database=postgres;`));
    }
  } catch (error) {
    await cleanup();
    throw error;
  }
  prepared = state;
  return { settings: settings.join("\n") + "\n", cleanup };
}

// ---------------------------------------------------------------------------------------------
// Talking to the host

// Which documents the server's log says are closed: "document closed doc=<first 8 of the id>".
const documentLogs = new WeakMap();
function documentLog(server) {
  let log = documentLogs.get(server);
  if (log) return log;
  const stream = server.child?.stderr ?? null;
  const waiting = new Map();  // short id -> { seen, wake }
  let tail = "";
  stream?.on("data", (chunk) => {
    const lines = (tail + chunk).split("\n");
    tail = lines.pop().slice(-4096);
    for (const line of lines) {
      const entry = waiting.get(/document closed doc=(\S+)/.exec(line)?.[1]);
      if (entry) {
        entry.seen = true;
        entry.wake?.();
      }
    }
  });
  log = {
    // Starts watching for the document; the returned function waits for its close (null: no log).
    watch(doc) {
      const id = doc.slice(0, 8);
      const entry = { seen: false, wake: null };
      waiting.set(id, entry);
      return (timeoutMs) => new Promise((resolve) => {
        if (!stream) return resolve(null);
        const done = (value) => {
          clearTimeout(timer);
          waiting.delete(id);
          resolve(value);
        };
        const timer = setTimeout(() => done(false), timeoutMs);
        entry.wake = () => done(true);
        if (entry.seen) done(true);
      });
    },
  };
  documentLogs.set(server, log);
  return log;
}

const metrics = (server) => readMetrics(server.origin);

async function healthy(server) {
  try {
    return (await fetch(`${server.origin}/healthz`, { signal: AbortSignal.timeout(5000) })).status === 200;
  } catch {
    return false;
  }
}

// A page spoken to over its WebSocket: it keeps the controls the host created (by display name),
// the boxes shown (answered unless told otherwise) and any message that was not valid JSON.
async function openPage(server, address, { acknowledge = true, answerBoxes = true } = {}) {
  const socket = new WebSocket(`ws://127.0.0.1:${server.port}/ws`, { origin: server.origin, maxPayload: 64 << 20 });
  const page = {
    socket, doc: null, messages: [], invalid: [], boxes: [], batches: 0, controls: new Map(),
    results: new Map(), closeCode: null, documentClosed: null, leaked: false,
  };
  const byId = new Map();
  const waiters = new Set();
  const wake = () => { for (const waiter of [...waiters]) waiter(); };
  const send = (message) => socket.send(typeof message === "string" ? message : JSON.stringify(message));
  socket.on("message", (data) => {
    const text = String(data);
    if (text.includes(SECRET)) page.leaked = true;
    let message;
    try {
      message = JSON.parse(text);
    } catch {
      page.invalid.push(String(data).slice(0, 80));
      return wake();
    }
    page.messages.push(message.type);
    if (message.type === "batch") message.changes = readChanges(message.changes);
    if (message.type === "welcome") {
      page.doc = message.doc;
      page.documentClosed = documentLog(server).watch(message.doc);
    } else if (message.type === "batch") {
      page.batches++;
      for (const change of message.changes) {
        if (change.op === "create") {
          const entry = { id: change.id, props: { ...change.props } };
          byId.set(change.id, entry);
          page.controls.set(change.index === null ? change.name : `${change.name}(${change.index})`, entry);
        } else if (change.op === "set" && byId.has(change.id)) {
          byId.get(change.id).props[change.prop] = change.value;
          byId.get(change.id).lastSet = change;
        } else if (change.op === "destroy" && byId.has(change.id)) {
          for (const [name, entry] of page.controls) if (entry.id === change.id) page.controls.delete(name);
          byId.delete(change.id);
        }
      }
      if (acknowledge) send({ type: "ack", batch: message.batch });
    } else if (message.type === "message_box") {
      page.boxes.push({ box: message.box, text: message.text, at: Date.now() });
      if (answerBoxes) send({ type: "message_box_closed", box: message.box });
    } else if (message.type === "result") {
      page.results.set(message.call, message);
    }
    wake();
  });
  page.closed = new Promise((resolve) => socket.once("close", (code) => {
    page.closeCode = code;
    wake();
    resolve(code);
  }));
  await new Promise((resolve, reject) => {
    socket.once("open", resolve);
    socket.once("error", reject);
  });
  socket.on("error", () => {});  // a close follows, which is what the probes look at
  send(await pageHello(server.origin, address));

  let nextCall = 1;
  Object.assign(page, {
    send,
    control: (name) => page.controls.get(name),
    drawn: () => page.controls.get("Picture1(0)")?.props.Tag === "done",
    event: (fields) => send({ type: "event", doc: page.doc, ...fields }),
    // Resolves with the predicate's first truthy value; fails on the deadline or when the host
    // closes the page first.
    waitFor: (predicate, what, timeoutMs = 15000) => new Promise((resolve, reject) => {
      const finish = (error, value) => {
        clearTimeout(timer);
        waiters.delete(check);
        if (error) reject(error); else resolve(value);
      };
      const check = () => {
        const value = predicate();
        if (value) return finish(null, value);
        if (page.closeCode !== null) finish(new Error(`the page was closed (${page.closeCode}) before ${what}`));
      };
      const timer = setTimeout(() => finish(new Error(
        `no ${what} within ${timeoutMs / 1000} s (got ${[...new Set(page.messages)].join(", ")})`)), timeoutMs);
      waiters.add(check);
      check();
    }),
    // The document answers calls in turn with its other work: once this one is answered, every
    // box and change of what came before has arrived.
    settle: async (timeoutMs = 30000) => {
      const call = nextCall++;
      send({ type: "call", call, method: "ItemCount", args: ["a|b", "|"] });
      await page.waitFor(() => page.results.get(call), "the answer to a call", timeoutMs);
    },
    // Types into a text box and waits for the document's own change to it: the page is served.
    answers: async (control, text, timeoutMs = 15000) => {
      page.event({ kind: "text", control, text });
      await page.waitFor(() => page.control(control)?.lastSet?.value === text, `the answer to "${text}"`, timeoutMs);
    },
    // Drops the connection without a close frame; resolves with the milliseconds until the
    // server's log shows the document closed, false when it did not within timeoutMs, null when
    // there is no log to read or no document was opened.
    gone: async (timeoutMs = 25000) => {
      const started = Date.now();
      socket.terminate();
      if (!page.documentClosed) return null;
      const closed = await page.documentClosed(timeoutMs);
      return closed && Date.now() - started;
    },
  });
  return page;
}

// The tabbed demo window draws in full, with no box, and its document closes afterwards.
async function normalPageDraws(server) {
  const started = Date.now();
  let page;
  let result;
  try {
    page = await openPage(server, NORMAL);
    await page.waitFor(() => page.drawn() || page.boxes.length > 0, "the demo window drawn", 30000);
    if (page.boxes.length > 0) result = { ok: false, text: `the demo window showed "${page.boxes[0].text}"` };
    else if (page.invalid.length > 0) result = { ok: false, text: "the demo window sent a message that is not JSON" };
    else result = { ok: true, ms: Date.now() - started };
  } catch (error) {
    result = { ok: false, text: `demo window: ${error.message}` };
  }
  if (page && (await page.gone()) === false) result = { ok: false, text: "the demo window's document stayed open" };
  return result;
}

async function hostServing(server) {
  if (server.child.exitCode !== null || server.child.signalCode !== null) return { ok: false, text: "the server ended" };
  if (!(await healthy(server))) return { ok: false, text: "/healthz did not answer" };
  return normalPageDraws(server);
}

const raw = (server, text, options) => rawRequest(server.port, text, options);

const get = (server, target) =>
  raw(server, `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);

// What a probe saw, and what did not match what the user must see.
function observations() {
  const notes = [];
  const faults = [];
  return {
    note: (text) => notes.push(text),
    expect: (condition, fault) => { if (!condition) faults.push(fault); return condition; },
    fail: (fault) => faults.push(fault),
    get ok() { return faults.length === 0; },
    get seen() { return [...faults.map((f) => `FAULT: ${f}`), ...notes].join("; "); },
  };
}

const quote = (text) => JSON.stringify(text.length > 70 ? `${text.slice(0, 70)}...` : text);

// One box, the first of the page, and nothing after it.
async function theOnlyBox(page, seen, timeoutMs) {
  const box = await page.waitFor(() => page.boxes[0], "a message box", timeoutMs);
  await page.settle();
  seen.expect(page.boxes.length === 1, `${page.boxes.length} boxes: ${page.boxes.map((b) => quote(b.text)).join(", ")}`);
  return box;
}

function noSecretsAndValidJson(page, seen) {
  seen.expect(page.invalid.length === 0, `messages that are not JSON: ${page.invalid.map(quote).join(", ")}`);
  seen.expect(!page.leaked, "the password reached the page");
}

async function documentCloses(page, seen) {
  const ms = await page.gone();
  seen.expect(ms !== false, "the document stayed open after its page went away");
  return ms;
}

// ---------------------------------------------------------------------------------------------
// The probes: what the user must see for each fault

async function unreachable(server, seen, source, minMs, maxMs) {
  const started = Date.now();
  const page = await openPage(server, launch(10, 0, source, "forms_reader", SECRET));
  let other = null;
  if (minMs > 0) {
    // While this page waits for its database, another one draws.
    await page.waitFor(() => page.messages.includes("busy") || page.boxes.length, "the busy notice", 15000);
    other = await normalPageDraws(server);
    seen.expect(other.ok && page.boxes.length === 0,
      other.ok ? "the other page waited for the silent database" : other.text);
    if (other.ok) seen.note(`another page drew in ${other.ms} ms meanwhile`);
  }
  const box = await theOnlyBox(page, seen, maxMs + 5000);
  const ms = box.at - started;
  seen.note(`${quote(box.text)} after ${(ms / 1000).toFixed(1)} s`);
  seen.expect(/^Error ./.test(box.text), "the box is not an error with the driver's text");
  seen.expect(ms >= minMs && ms <= maxMs, `the box came after ${ms} ms`);
  seen.expect(page.control("Picture1(0)")?.props.Visible !== true && !page.drawn(), "the main view was shown");
  noSecretsAndValidJson(page, seen);
  await documentCloses(page, seen);
  return other?.ok ?? true;
}

async function postgresStoppedWhileDrawing(server, seen) {
  const pg = prepared.pg;
  const page = await openPage(server, launch(1, 0, "pgstop", pg.user, pg.password));
  // A session asleep in the value items' read: the window is half drawn.
  await eventually(async () => Number(await pg.psql(
    "select count(*) from pg_stat_activity where wait_event = 'PgSleep'")) > 0,
  { timeoutMs: 20000, intervalMs: 50, message: "the window's read to reach the server" });
  await pg.stop();
  try {
    const box = await theOnlyBox(page, seen, 20000);
    seen.note(`${quote(box.text)} after the stop`);
    seen.expect(/^Error ./.test(box.text), "the box is not an error with the driver's text");
    const before = page.control("Label1(1)");
    seen.expect(before?.props.Caption === "before" && before.props.Visible === true, "the label drawn before was lost");
    seen.expect(!page.control("Label1(2)"), "rows after the failure were drawn");
    seen.expect(!page.drawn(), "Picture1(0) was tagged done");
    seen.expect(!page.boxes.some((b) => b.text.includes(pg.password)), "the password was shown");
    noSecretsAndValidJson(page, seen);
    await documentCloses(page, seen);
  } finally {
    await pg.start();
  }
  const next = await openPage(server, launch(2, 0, "pgstop", pg.user, pg.password));
  await next.waitFor(() => next.drawn() || next.boxes.length, "the next window drawn", 30000);
  await next.settle();
  seen.expect(next.boxes.length === 0, `after the restart: ${next.boxes.map((b) => quote(b.text)).join(", ")}`);
  seen.expect(next.drawn() && next.control("DataGrid1(1)")?.props.Visible === true, "the next window did not draw in full");
  if (next.drawn()) seen.note("after the restart the next window drew in full");
  await documentCloses(next, seen);
}

async function tabPageConnectionFails(server, seen) {
  await copyFile(prepared.intact, prepared.tabgone);
  const page = await openPage(server, launch(10, 1, "tabgone"));
  await page.waitFor(() => page.drawn() || page.boxes.length, "the main view drawn", 30000);
  await page.settle();
  seen.expect(page.boxes.length === 0, `the main view showed ${page.boxes.map((b) => quote(b.text)).join(", ")}`);
  const mainLabel = page.control("Label1(1)")?.props.Caption;
  await rm(prepared.tabgone);
  page.event({ kind: "tab", control: "SSTab1(0)", value: 1 });
  await page.waitFor(() => page.boxes.length, "a box for the tab page", 15000);
  await page.settle();
  seen.note(`boxes: ${page.boxes.map((b) => quote(b.text)).join(", ")}`);
  seen.expect(page.boxes.length === 1 && page.boxes[0].text === "Error:", "not just the tab page's own box");
  seen.expect(page.drawn() && page.control("Label1(1)")?.props.Caption === mainLabel, "the main view changed");
  seen.expect(!existsSync(prepared.tabgone), "an empty database file was left behind");
  noSecretsAndValidJson(page, seen);
  await documentCloses(page, seen);
}

async function hostileNumbers(server, seen, c) {
  const page = await openPage(server, launch(c.window, 0, "hostile"));
  const box = await theOnlyBox(page, seen, 15000);
  seen.note(quote(box.text));
  seen.expect(box.text === c.box, `expected ${quote(c.box)}`);
  seen.expect(!page.drawn(), "Picture1(0) was tagged done");
  if (c.row === "window") {
    seen.expect(!page.control("Label1(1)"), "controls of a broken window were drawn");
  } else {
    seen.expect(page.control("Label1(1)")?.props.Caption === "before", "the row before the hostile one was lost");
    seen.expect(!page.control("Label1(2)"), "the hostile row was drawn");
  }
  noSecretsAndValidJson(page, seen);
  await documentCloses(page, seen);
}

async function hostileTitles(server, seen) {
  const page = await openPage(server, launch(HOSTILE_TITLES_WINDOW, 0, "hostile"));
  await page.waitFor(() => page.drawn() || page.boxes.length, "the window drawn", 30000);
  await page.settle();
  seen.expect(page.boxes.length === 0, `boxes: ${page.boxes.map((b) => quote(b.text)).join(", ")}`);
  for (const [name, prop, text] of [
    ["Label1(1)", "Caption", MARKUP], ["Label1(2)", "Caption", CONTROL_CHARACTERS],
    ["Label1(3)", "Caption", MEGABYTE], ["Text1(1)", "Text", MARKUP], ["Label2(2)", "Caption", CONTROL_CHARACTERS],
  ]) {
    const shown = page.control(name)?.props[prop];
    seen.expect(shown === text, `${name}.${prop} is ${shown === undefined ? "missing" : quote(String(shown))}`);
  }
  seen.expect(!page.control("Label2(3)"), "the second row of the tab page's window was drawn too");
  seen.expect(page.drawn(), "Picture1(0) was not tagged done");
  seen.note(`${page.batches} batches, titles unchanged`);
  noSecretsAndValidJson(page, seen);
  await documentCloses(page, seen);
}

// The page goes away while its document waits; the document and the open-documents count go.
// Under other load the count moves on its own, so there only the server's log shows the close.
async function pageGoes(server, seen, address, ready, what, { alone }) {
  const before = await metrics(server);
  const page = await openPage(server, address, { answerBoxes: false });
  await page.waitFor(ready(page), what, 15000);
  const ms = await documentCloses(page, seen);
  const after = await eventually(async () => {
    const m = await metrics(server);
    return m.lumara_open_documents <= before.lumara_open_documents && m;
  }, { timeoutMs: alone ? 25000 : 2000, message: "the open documents to come back down" }).catch(() => null);
  if (alone) seen.expect(after !== null, "lumara_open_documents did not come back down");
  if (ms) seen.note(`document closed ${(ms / 1000).toFixed(1)} s after its page went`);
  if (after) seen.note(`open documents ${before.lumara_open_documents} -> ${after.lumara_open_documents}`);
}

// Text the host must drop and count without ending the page.
const MALFORMED = [
  "not json", "", "{", "[]", "null", "42", '"hello"', "{}", '{"type":5}', '{"type":"format_disk"}',
  '{"type":"event"}', '{"type":"ack","batch":"1"}', '{"type":"message_box_closed","box":null}',
  '{"type":"call","call":1,"method":"DllUnregisterServer","args":[]}',
  "[".repeat(60000),
  // Valid JSON nested 30,000 deep: copying or printing it recurses once per level.
  `{"type":"call","call":2,"method":"item","args":[${"[".repeat(30000)}${"]".repeat(30000)}]}`,
];

async function orderPage(server) {
  const page = await openPage(server, ORDER);
  await page.waitFor(() => page.control("Text1(1)") && page.doc, "the order window", 30000);
  return page;
}

async function malformedMessages(server, seen) {
  const page = await orderPage(server);
  const before = await metrics(server);
  for (const text of MALFORMED) page.send(text);
  page.send(JSON.stringify({ type: "event", doc: page.doc, kind: "explode", control: "Text1(1)" }));
  page.socket.send(Buffer.from([0xde, 0xad, 0xbe, 0xef]), { binary: true });
  const sent = MALFORMED.length + 2;
  await page.answers("Text1(1)", "after the garbage");
  const dropped = (await metrics(server)).lumara_messages_dropped_total - before.lumara_messages_dropped_total;
  seen.note(`${sent} sent, lumara_messages_dropped_total +${dropped}, page still answers`);
  seen.expect(dropped >= sent, "some malformed messages were not dropped");
  seen.expect(page.socket.readyState === WebSocket.OPEN, "the page was closed");
  noSecretsAndValidJson(page, seen);
  await documentCloses(page, seen);
}

async function foreignEvents(server, seen) {
  const mine = await orderPage(server);
  const theirs = await orderPage(server);
  await theirs.settle();
  const before = await metrics(server);
  const theirBatches = theirs.batches;
  mine.send({ type: "event", doc: theirs.doc, kind: "text", control: "Text1(1)", text: "hijack" });
  mine.event({ kind: "text", control: "Text1(99)", text: "nobody" });
  mine.event({ kind: "click", control: `Command1(${2 ** 31})` });
  await mine.answers("Text1(1)", "own");
  const dropped = (await metrics(server)).lumara_events_dropped_total - before.lumara_events_dropped_total;
  seen.note(`lumara_events_dropped_total +${dropped}`);
  seen.expect(dropped >= 3, "events for unknown controls or another document were not dropped");
  seen.expect(theirs.batches === theirBatches, "the other page's document took the event");
  await theirs.answers("Text1(1)", "theirs");
  for (const page of [mine, theirs]) await documentCloses(page, seen);
}

// At most eventsPerSecond events a second pass, in bursts of as many; the rest are dropped.
async function eventFlood(server, seen, { eventsPerSecond }) {
  const flood = 3000;
  const page = await orderPage(server);
  const before = await metrics(server);
  const started = Date.now();
  for (let i = 0; i < flood; i++) page.event({ kind: "text", control: "Text1(1)", text: `flood ${i}` });
  const health = Date.now();
  seen.expect(await healthy(server), "/healthz did not answer during the flood");
  seen.note(`/healthz in ${Date.now() - health} ms during the flood`);
  // The call is answered once the host has read the whole flood, so no more than this passed.
  await page.settle();
  const seconds = (Date.now() - started + 1) / 1000;  // a whole millisecond more, for the clock's grain
  const mustDrop = flood - Math.ceil(eventsPerSecond * (1 + seconds));
  let dropped = 0;
  await eventually(async () => {
    dropped = (await metrics(server)).lumara_events_dropped_total - before.lumara_events_dropped_total;
    return dropped >= mustDrop;
  }, { timeoutMs: 15000, message: "the flood to be cut" }).catch(() => {});
  seen.note(`${flood} events read in ${seconds.toFixed(1)} s, lumara_events_dropped_total +${dropped} (at least ${mustDrop})`);
  seen.expect(dropped >= mustDrop, "more events passed than the rate limit allows");
  // Once the bucket refills the page is served again.
  const served = await eventually(async () => {
    try {
      await page.answers("Text1(1)", `after the flood ${Date.now()}`, 2000);
      return true;
    } catch {
      return page.closeCode === null ? false : "closed";
    }
  }, { timeoutMs: 20000, message: "the page to be served" }).catch(() => false);
  seen.expect(served === true, served === "closed" ? `the page was closed (${page.closeCode})` : "the page was not served after the flood");
  await documentCloses(page, seen);
}

const TRAVERSAL = [
  "/..", "/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/%2E%2E%2F%2E%2E%2Fetc%2Fpasswd",
  "/controls/../../CMakeLists.txt", "/controls/%2e%2e/%2e%2e/CMakeLists.txt", "/%252e%252e/CMakeLists.txt",
  "/..%2f..%2fetc%2fpasswd", "/..\\..\\CMakeLists.txt", "/%c0%ae%c0%ae/CMakeLists.txt", "/index.html%00.js",
  "http://127.0.0.1/../../etc/passwd",
];

async function traversal(server, seen) {
  const statuses = new Set();
  for (const target of TRAVERSAL) {
    const answer = await get(server, target);
    statuses.add(answer.status || "closed");
    seen.expect([400, 404].includes(answer.status) || (answer.status === 0 && answer.closedByServer),
      `${target}: ${quote(answer.data.slice(0, 40))}`);
    seen.expect(!/root:x:0:0|cmake_minimum_required|LUMARA_/.test(answer.data), `${target} served a file`);
  }
  seen.note(`answers: ${[...statuses].join(", ")}`);
}

async function longRequestLine(server, seen) {
  const answer = await raw(server, `GET /${"a".repeat(100 * 1024)} HTTP/1.1\r\nHost: x\r\n\r\n`);
  seen.note(answer.status ? `answered ${answer.status}` : `closed${answer.closedByServer ? " by the server" : ""}`);
  seen.expect(answer.closedByServer || answer.status >= 400, "the request was neither refused nor cut off");
  seen.expect(answer.status < 200 || answer.status >= 400, `the request was accepted (${answer.status})`);
}

async function unfinishedRequests(server, seen) {
  const slow = [];
  try {
    for (const text of ["", "GET /form HTTP/1.1\r\nHost: 127.0.0.1\r\n", "POST /form HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc"]) {
      slow.push(await connectTo(server.port));
      if (text) slow.at(-1).write(text);
      slow.at(-1).on("error", () => {});
    }
    const started = Date.now();
    seen.expect(await healthy(server), "/healthz did not answer");
    const ms = Date.now() - started;
    // Half the 30 s the host gives a request: served only after them, it would take that long.
    seen.expect(ms < 15000, `/healthz waited ${ms} ms behind the unfinished requests`);
    const other = await normalPageDraws(server);
    seen.note(`/healthz in ${ms} ms`);
    if (seen.expect(other.ok, other.text)) seen.note(`a demo page drew in ${other.ms} ms`);
  } finally {
    for (const socket of slow) socket.destroy();
  }
}

function probeList(postgres) {
  const list = [
    { fault: "connection refused", expected: 'one box "Error ..." at once (< 5 s)',
      run: (server, seen) => unreachable(server, seen, "refused", 0, 5000) },
    { fault: "silent database", expected: 'one box "Error ..." after 8-20 s; other pages draw meanwhile',
      run: (server, seen) => unreachable(server, seen, "silent", 8000, 20000) },
  ];
  if (postgres) {
    list.push({ fault: "PostgreSQL stopped while drawing",
      expected: 'one box "Error ...", "before" kept, no "done"; after a restart the next window draws in full',
      run: postgresStoppedWhileDrawing });
  }
  list.push(
    { fault: "tab page connection fails", expected: 'only the box "Error:"; the main view stays drawn ("done")',
      run: tabPageConnectionFails },
    ...HOSTILE_NUMBERS.map((c) => ({
      fault: `hostile ${c.row} ${c.column} = ${c.value}`, expected: `exactly the box "${c.box}"; rows before it kept`,
      run: (server, seen) => hostileNumbers(server, seen, c),
    })),
    { fault: "hostile titles, duplicate window rows", expected: "no box; markup, control characters and 1 MB arrive as text; first window row drawn; valid JSON",
      run: hostileTitles },
    { fault: "page gone while waiting for the database", expected: "the document closes; lumara_open_documents comes back down",
      run: (server, seen, options) => pageGoes(server, seen, launch(10, 0, "silent", "forms_reader", SECRET),
        (page) => () => page.messages.includes("busy"), "the busy notice", options) },
    { fault: "page gone while a box is open", expected: "the document closes; lumara_open_documents comes back down",
      run: (server, seen, options) => pageGoes(server, seen, MISSING_WINDOW, (page) => () => page.boxes.length,
        "a message box", options) },
    { fault: "malformed page messages", expected: "each dropped and counted in lumara_messages_dropped_total; the page is served",
      run: malformedMessages },
    { fault: "events for unknown controls or another document", expected: "dropped and counted in lumara_events_dropped_total; the other page untouched",
      run: foreignEvents },
    { fault: "event flood above the rate limit", expected: "most dropped and counted; /healthz answers; the page is served again",
      run: eventFlood },
    { fault: "HTTP traversal paths", expected: "400/404 or closed; no file content", run: traversal },
    { fault: "HTTP 100 KB request line", expected: "refused or cut off", run: longRequestLine },
    { fault: "HTTP requests never finished", expected: "others are served meanwhile", run: unfinishedRequests },
  );
  return list;
}

// Runs the whole fault list `rounds` times, one probe after the other. Rows:
// { round, fault, expected, seen, ok, hostServing }; ok holds only when hostServing does too.
// eventsPerSecond is the server's [web] max_events_per_second (200 unless its settings say).
// alone: nothing else uses the server, so counters can be compared exactly.
export async function runFaultProbes(server, { rounds = 1, postgres = false, eventsPerSecond = 200, alone = false } = {}) {
  if (!prepared) throw new Error("runFaultProbes needs prepareFaults first");
  if (postgres && !prepared.pg) throw new Error("prepareFaults was called without postgres");
  const rows = [];
  for (let round = 1; round <= rounds; round++) {
    for (const probe of probeList(postgres)) {
      const seen = observations();
      let servingDuring = true;
      try {
        servingDuring = (await probe.run(server, seen, { eventsPerSecond, alone })) !== false;
      } catch (error) {
        seen.fail(error.message);
      }
      const after = await hostServing(server);
      if (!after.ok) seen.fail(after.text);
      const serving = servingDuring && after.ok;
      rows.push({ round, fault: probe.fault, expected: probe.expected, seen: seen.seen, ok: seen.ok && serving, hostServing: serving });
    }
  }
  return rows;
}

// ---------------------------------------------------------------------------------------------
// Self-test: a server of its own, one round, no other load

function printTable(rows) {
  const columns = ["round", "fault", "ok", "hostServing", "expected", "seen"];
  const widths = columns.map((c) => Math.max(c.length, ...rows.map((r) => String(r[c]).length)));
  const line = (cells) => cells.map((cell, i) => String(cell).padEnd(widths[i])).join(" | ");
  console.log(line(columns));
  console.log(widths.map((w) => "-".repeat(w)).join("-|-"));
  for (const row of rows) console.log(line(columns.map((c) => row[c])));
}

async function startServer(dir, extraSettings) {
  const settingsPath = path.join(dir, "lumara.toml");
  // A dropped page does not come back here: its document waits a second for it, not 30.
  await writeFile(settingsPath, ["[screen]", "dpi = 96", "[web]", "reconnect_grace_seconds = 1",
    extraSettings].join("\n"));
  return serve(cli, settingsPath, odbcEnv);
}

async function selfTest({ postgres }) {
  const dir = await mkdtemp(path.join(tmpdir(), "lumara-probes-"));
  let faults = null;
  let server = null;
  const leftovers = () => {
    server?.child.kill("SIGKILL");
    rmSync(dir, { recursive: true, force: true });
  };
  process.once("exit", leftovers);
  try {
    faults = await prepareFaults(dir, { postgres });
    server = await startServer(dir, faults.settings);
    const rows = await runFaultProbes(server, { rounds: 1, postgres, alone: true });
    printTable(rows);
    const failed = rows.filter((r) => !r.ok);
    if (failed.length > 0 && server.child.exitCode !== null) console.error(server.log());
    return failed.length === 0;
  } finally {
    if (server && server.child.exitCode === null) {
      const exited = new Promise((resolve) => server.child.once("exit", resolve));
      server.child.kill("SIGTERM");
      await exited;
    }
    await faults?.cleanup();
    await rm(dir, { recursive: true, force: true });
    process.removeListener("exit", leftovers);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const { values } = parseArgs({ options: { "self-test": { type: "boolean" }, postgres: { type: "boolean", default: false } } });
  if (!values["self-test"]) {
    console.error("usage: node bench/soak/fault_probes.mjs --self-test [--postgres]");
    process.exitCode = 64;
  } else {
    selfTest(values).then((passed) => { process.exitCode = passed ? 0 : 1; }, (error) => {
      console.error(error);
      process.exitCode = 1;
    });
  }
}
