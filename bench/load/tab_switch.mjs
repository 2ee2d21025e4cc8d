#!/usr/bin/env node
// Tab-switch latency and saturation throughput of the web host, on loopback.
//
// Latency (open loop): PAGES concurrent pages each switch the tabbed demo window's tab every
// 2 s at a phase of their own, whatever the answers do, so the offered rate is PAGES / 2
// switches per second. A switch is timed from its scheduled moment to the result of a
// page-script call sent right after it (which the host answers once the switch is drawn), so a
// switch that waits behind another is counted with its wait.
//
// Saturation (closed loop): SATURATION pages switch as fast as their answers come back; reports
// switches per second and the cores busy in the server (and in PostgreSQL's processes, and in
// this client).
//
// Each configuration ("pool on" and "pool off" with --pool both) runs in a server of its own
// started from the same build, so their figures are ratios within one run. Every figure is
// measured --runs times (a run: one measuring window of --seconds) and printed as
// min / median / max.
//
//   node bench/load/tab_switch.mjs [--db sqlite|postgres] [--pages 50,200,1000] [--seconds 10]
//        [--runs 5] [--saturation 50] [--pool both|on|off] [--build-dir build]
//
// --db postgres copies the demo rows into the throwaway PostgreSQL (run it under
// scripts/with-postgres.sh, with LUMARA_TEST_PG_MAX_CONNECTIONS above the pool's cap) and logs
// in with its password. Bounded: every step has a time limit and the whole run stops by itself.

import { readFileSync, readdirSync } from "node:fs";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

import { BenchPage } from "./bench_page.mjs";
import { copyDemoToPostgres, makeDemoDatabase } from "./demo_repository.mjs";
import { serve } from "../soak/serve.mjs";
import { eventually, readMetrics } from "../../tests/browser/support/lumara_server.mjs";

const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const { values: options } = parseArgs({
  options: {
    db: { type: "string", default: "sqlite" },
    pages: { type: "string", default: "50,200,1000" },
    seconds: { type: "string", default: "10" },
    runs: { type: "string", default: "5" },
    saturation: { type: "string", default: "50" },
    pool: { type: "string", default: "both" },
    "build-dir": { type: "string", default: path.join(sourceDir, "build") },
  },
});
const pageCounts = options.pages.split(",").map(Number).filter((n) => n > 0).sort((a, b) => a - b);
const windowSeconds = Number(options.seconds);
const runs = Number(options.runs);
const saturationPages = Number(options.saturation);
const buildDir = path.resolve(options["build-dir"]);
const cli = path.join(buildDir, "bin", "lumara");
// LUMARA_BENCH_ODBCSYSINI: another driver registration, to compare its settings in one run.
const env = { ...process.env, ODBCSYSINI: process.env.LUMARA_BENCH_ODBCSYSINI ?? path.join(buildDir, "odbc") };
const SWITCH_PERIOD_MS = 2000;
const STEP_LIMIT_MS = 30000;
const OPENING_AT_ONCE = 20;
const TICKS = 100;  // clock ticks per second in /proc/PID/stat (USER_HZ)
const TABS = [0, 1, 2];

function percentile(values, p) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1))];
}

function spread(values) {
  const sorted = [...values].filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return null;
  const round = (v) => (Math.round(v * 10) / 10).toFixed(1);
  return `${round(sorted[0])} / ${round(sorted[Math.floor(sorted.length / 2)])} / ${round(sorted.at(-1))}`;
}

// CPU seconds used so far by each of the processes `pids` names, by PID (a process that has
// ended is left out).
function cpuSeconds(pids) {
  const used = new Map();
  for (const pid of pids) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      used.set(String(pid), (Number(fields[11]) + Number(fields[12])) / TICKS);  // utime, stime
    } catch {
      // The process ended between the listing and the read.
    }
  }
  return used;
}

// CPU seconds the processes used between two readings of cpuSeconds: those that started in
// between count from zero, those that ended in between are not counted.
function cpuUsedBetween(before, after) {
  let seconds = 0;
  for (const [pid, now] of after) seconds += now - (before.get(pid) ?? 0);
  return seconds;
}

function postgresPids() {
  const pids = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readFileSync(`/proc/${entry}/comm`, "utf8").startsWith("postgres")) pids.push(entry);
    } catch {
      // Gone already.
    }
  }
  return pids;
}

// One page of the load: switches the tabbed window's tab round its tabs.
class Page {
  constructor(server, address, stats) {
    this.page = new BenchPage(server, address, {
      onError: (why) => stats.errors.push(why), stepLimitMs: STEP_LIMIT_MS,
    });
    this.tab = 0;
  }

  open() {
    return this.page.open();
  }

  // Switches to the next tab; resolves with the milliseconds from `since` to the drawn switch.
  async switchTab(since = performance.now()) {
    this.tab = (this.tab + 1) % TABS.length;
    this.page.event("tab", "SSTab1(0)", TABS[this.tab]);
    await this.page.barrier();
    return performance.now() - since;
  }

  close() {
    this.page.close();
  }
}

async function startServer(dir, pool) {
  const db = path.join(dir, "repository.db");
  await makeDemoDatabase(cli, db, env);
  let odbc = `Driver=SQLite3;Database=${db}`;
  let address = "/form?p=10|1|demo||oracle|demo|";
  if (options.db === "postgres") {
    const pg = await copyDemoToPostgres(db);
    odbc = pg.odbc;
    address = `/form?p=10|1|${pg.user}|${encodeURIComponent(pg.password)}|oracle|demo|`;
  }
  const most = Math.max(...pageCounts, saturationPages) + 10;
  const settings = path.join(dir, "lumara.toml");
  await writeFile(settings, [
    "[screen]", "dpi = 96",
    "[web]", `max_documents = ${most}`, `max_documents_per_address = ${most}`, "max_events_per_second = 1000",
    "[data]", `pool = ${pool}`,
    "[data_sources.demo]", `odbc = "${odbc}"`,
  ].join("\n"));
  return { server: await serve(cli, settings, env), address };
}

// Opens pages until `pages` holds `count` of them, a few at a time (as people arrive).
async function openPages(server, address, pages, count, stats) {
  const waiting = [];
  while (pages.length < count) {
    const page = new Page(server, address, stats);
    pages.push(page);
    waiting.push(page.open().catch((e) => stats.errors.push(`open: ${e.message}`)));
    if (waiting.length >= OPENING_AT_ONCE) await waiting.shift();
  }
  await Promise.all(waiting);
}

// One measuring window of open-loop switching on every page; returns the latencies.
async function openLoopWindow(pages, stats) {
  const latencies = [];
  const begun = performance.now();
  const end = begun + windowSeconds * 1000;
  await Promise.all(pages.map(async (page) => {
    const pending = [];
    for (let due = begun + Math.random() * SWITCH_PERIOD_MS; due < end; due += SWITCH_PERIOD_MS) {
      const wait = due - performance.now();
      if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
      pending.push(page.switchTab(due).then((ms) => latencies.push(ms))
        .catch((e) => stats.errors.push(`switch: ${e.message}`)));
    }
    await Promise.all(pending);
  }));
  return latencies;
}

// One measuring window of closed-loop switching on `pages`; returns switches/s and cores busy.
async function saturationWindow(server, pages, stats) {
  const serverBefore = cpuSeconds([server.child.pid]);
  const pgBefore = cpuSeconds(options.db === "postgres" ? postgresPids() : []);
  const clientBefore = process.cpuUsage();
  const begun = performance.now();
  const end = begun + windowSeconds * 1000;
  let switches = 0;
  await Promise.all(pages.map(async (page) => {
    while (performance.now() < end) {
      try {
        await page.switchTab();
        switches++;
      } catch (e) {
        stats.errors.push(`switch: ${e.message}`);
        return;
      }
    }
  }));
  const seconds = (performance.now() - begun) / 1000;
  return {
    switchesPerSecond: switches / seconds,
    serverCores: cpuUsedBetween(serverBefore, cpuSeconds([server.child.pid])) / seconds,
    postgresCores: cpuUsedBetween(pgBefore, cpuSeconds(options.db === "postgres" ? postgresPids() : [])) / seconds,
    // This process drives every page on one thread: near 1.0 it, not the server, is the limit.
    clientCores: Object.values(process.cpuUsage(clientBefore)).reduce((a, b) => a + b, 0) / 1e6 / seconds,
  };
}

async function measure(pool) {
  const dir = await mkdtemp(path.join(tmpdir(), "lumara-tab-switch-"));
  const { server, address } = await startServer(dir, pool);
  const stats = { errors: [] };
  const pages = [];
  const result = { pool, latency: [], saturation: null };
  try {
    // A first window warms the pool, the caches and the C library's free lists.
    await openPages(server, address, pages, pageCounts[0], stats);
    await openLoopWindow(pages, stats);
    for (const count of pageCounts) {
      await openPages(server, address, pages, count, stats);
      const p50 = [], p99 = [];
      let switches = 0;
      for (let run = 0; run < runs; run++) {
        const latencies = await openLoopWindow(pages, stats);
        switches += latencies.length;
        p50.push(percentile(latencies, 50));
        p99.push(percentile(latencies, 99));
      }
      result.latency.push({ pages: count, switches, p50_ms: spread(p50), p99_ms: spread(p99) });
      console.error(`pool ${pool}: ${count} pages: p50 ${spread(p50)} ms, p99 ${spread(p99)} ms (min / median / max)`);
    }
    if (saturationPages > 0) {
      await openPages(server, address, pages, Math.max(pages.length, saturationPages), stats);
      const lanes = pages.slice(0, saturationPages);
      const windows = [];
      for (let run = 0; run < runs; run++) windows.push(await saturationWindow(server, lanes, stats));
      result.saturation = {
        pages: saturationPages,
        switches_per_second: spread(windows.map((w) => w.switchesPerSecond)),
        server_cores_busy: spread(windows.map((w) => w.serverCores)),
        postgres_cores_busy: options.db === "postgres" ? spread(windows.map((w) => w.postgresCores)) : undefined,
        client_cores_busy: spread(windows.map((w) => w.clientCores)),
      };
      console.error(`pool ${pool}: saturation ${JSON.stringify(result.saturation)}`);
    }
    for (const page of pages) page.close();
    await eventually(async () => (await readMetrics(server.origin)).lumara_open_documents === 0,
      { message: "every document to close", timeoutMs: 30000 }).catch(() => stats.errors.push("documents stayed open"));
  } finally {
    for (const page of pages) page.close();
    if (server.child.exitCode === null) {
      const exited = new Promise((resolve) => server.child.once("exit", resolve));
      server.child.kill("SIGTERM");
      await exited;
    }
    await rm(dir, { recursive: true, force: true });
  }
  result.errors = stats.errors.length;
  result.first_errors = stats.errors.slice(0, 5);
  return result;
}

async function main() {
  // Opening, a warm-up window and the measuring windows of each configuration, with room.
  const limitSeconds = 120 + (2 + pageCounts.length * (runs + 1) + runs) * (windowSeconds + 30);
  setTimeout(() => {
    console.error(`tab_switch: overran its limit of ${limitSeconds} s`);
    process.exit(2);
  }, limitSeconds * 1000).unref();
  const pools = options.pool === "both" ? [false, true] : [options.pool === "on"];
  const results = [];
  for (const pool of pools) results.push(await measure(pool));
  console.log(JSON.stringify({
    db: options.db, figures: "min / median / max over the runs", seconds_per_run: windowSeconds, runs, switch_period_ms: SWITCH_PERIOD_MS,
    machine_cores: readFileSync("/proc/cpuinfo", "utf8").split("\n").filter((l) => l.startsWith("processor")).length,
    results,
  }, null, 2));
  if (results.some((r) => r.errors > 0)) process.exitCode = 1;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
