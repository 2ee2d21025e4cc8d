// Load run of the web host: PAGES concurrent pages (real WebSocket clients speaking the page
// protocol) against the SQLite demo on loopback, each drawing the tabbed customer window and
// switching tabs SWITCHES times. Reports open-to-drawn and tab-switch latency (p50/p99), bytes
// per control, server memory per open document and errors. Bounded in count and time.
//
//   LUMARA_BUILD_DIR=build node bench/load/page_load.mjs [pages] [switches]

import { readFile } from "node:fs/promises";

import WebSocket from "ws";

import { eventually, pageHello, startServer } from "../../tests/browser/support/lumara_server.mjs";
import { readChanges } from "../../web/change_reader.js";

const PAGES = Number(process.argv[2] ?? 200);
const SWITCHES = Number(process.argv[3] ?? 20);
const TABBED = "/form?p=10|1|demo||oracle|demo|";
const RUN_LIMIT_MS = 180000;
const STEP_LIMIT_MS = 30000;

async function residentKiB(pid) {
  const status = await readFile(`/proc/${pid}/status`, "utf8");
  return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
}

function percentile(values, p) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// One page: the document's protocol, answering batches and boxes as the browser client does.
// A page-script call queued behind an event returns after every batch of that event, so its
// result marks the end of the event's drawing.
class Page {
  constructor(server, stats) {
    this.server = server;
    this.stats = stats;
    this.nextCall = 1;
    this.calls = new Map();
  }

  open() {
    return new Promise((resolve, reject) => {
      this.socket = new WebSocket(`ws://127.0.0.1:${this.server.port}/ws`, { origin: this.server.origin });
      this.socket.on("open", resolve);
      this.socket.on("error", (error) => {
        this.stats.errors.push(`socket: ${error.message}`);
        reject(error);
      });
      this.socket.on("close", (code, reason) => {
        if (this.closing) return;
        const why = `closed by the server: ${code} ${reason}`;
        this.stats.errors.push(why);
        for (const waiting of this.calls.values()) waiting.reject(new Error(why));
      });
      this.socket.on("message", (data, isBinary) => this.receive(data, isBinary));
    });
  }

  receive(data) {
    this.stats.bytes += data.length;
    const message = JSON.parse(String(data));
    if (message.type === "batch") message.changes = readChanges(message.changes);
    if (message.type === "welcome") this.doc = message.doc;
    if (message.type === "batch") {
      for (const change of message.changes) {
        if (change.op === "create") this.stats.creates++;
        if (change.op === "create" && change.name === "SSTab1") this.tabs = change.id;
      }
      this.socket.send(JSON.stringify({ type: "ack", batch: message.batch }));
    }
    if (message.type === "message_box") {
      this.stats.errors.push(`message box: ${message.text}`);
      this.socket.send(JSON.stringify({ type: "message_box_closed", box: message.box }));
    }
    if (message.type === "refused") this.stats.errors.push(`refused: ${message.reason}`);
    if (message.type === "result") {
      const waiting = this.calls.get(message.call);
      this.calls.delete(message.call);
      waiting?.resolve(message);
    }
  }

  // Resolves once everything sent before it has been run and drawn.
  barrier() {
    const call = this.nextCall++;
    const done = new Promise((resolve, reject) => {
      this.calls.set(call, { resolve, reject });
      setTimeout(() => reject(new Error("step timed out")), STEP_LIMIT_MS).unref();
    });
    this.socket.send(JSON.stringify({ type: "call", call, method: "ItemCount", args: ["a", "|"] }));
    return done;
  }

  async draw() {
    const started = performance.now();
    this.socket.send(JSON.stringify(await pageHello(this.server.origin, TABBED)));
    await this.barrier();
    this.stats.openToDrawn.push(performance.now() - started);
  }

  async switchTabs(count) {
    for (let i = 1; i <= count; i++) {
      const started = performance.now();
      this.socket.send(JSON.stringify({
        type: "event", doc: this.doc, kind: "tab", control: "SSTab1(0)", value: i % 4,
      }));
      await this.barrier();
      this.stats.tabSwitch.push(performance.now() - started);
    }
  }

  close() {
    this.closing = true;
    this.socket.close();
  }
}

async function main() {
  const server = await startServer({
    settings: `[web]\nmax_documents = ${PAGES + 10}\nmax_documents_per_address = ${PAGES + 10}\n` +
      "max_events_per_second = 1000\n",
  });
  const stats = { openToDrawn: [], tabSwitch: [], bytes: 0, creates: 0, errors: [] };
  const deadline = setTimeout(() => {
    console.error("load run overran its time limit");
    process.exit(2);
  }, RUN_LIMIT_MS);
  try {
    const baseKiB = await residentKiB(server.pid);
    const pages = Array.from({ length: PAGES }, () => new Page(server, stats));
    const begun = performance.now();
    await Promise.all(pages.map((page) => page.open()));
    await Promise.all(pages.map((page) => page.draw().catch(() => {})));
    const drawnBytes = stats.bytes;
    const drawnCreates = stats.creates;
    const openKiB = await residentKiB(server.pid);
    const metrics = await server.metrics();
    await Promise.all(pages.map((page) => page.switchTabs(SWITCHES).catch(() => {})));
    const elapsed = performance.now() - begun;
    for (const page of pages) page.close();
    await eventually(async () => (await server.metrics()).lumara_open_documents === 0,
      { message: "every document to close", timeoutMs: 30000 });

    const ms = (v) => `${v.toFixed(1)} ms`;
    console.log(JSON.stringify({
      pages: PAGES,
      tab_switches_per_page: SWITCHES,
      open_documents_at_peak: metrics.lumara_open_documents,
      open_to_drawn: { p50: ms(percentile(stats.openToDrawn, 50)), p99: ms(percentile(stats.openToDrawn, 99)) },
      tab_switch: { p50: ms(percentile(stats.tabSwitch, 50)), p99: ms(percentile(stats.tabSwitch, 99)) },
      bytes_per_control_on_open: +(drawnBytes / drawnCreates).toFixed(1),
      bytes_per_control_overall: +(stats.bytes / stats.creates).toFixed(1),
      server_memory_per_document_kib: +((openKiB - baseKiB) / PAGES).toFixed(1),
      server_rss_kib: { before: baseKiB, with_all_open: openKiB },
      database_seconds: metrics.lumara_database_seconds_total,
      wall_time_s: +(elapsed / 1000).toFixed(2),
      errors: stats.errors.length,
      first_errors: stats.errors.slice(0, 5),
      server_log_warnings: server.log().split("\n").filter((l) => / (warning|error) /.test(l)).slice(0, 5),
    }, null, 2));
  } finally {
    clearTimeout(deadline);
    await server.stop();
  }
}

await main();
