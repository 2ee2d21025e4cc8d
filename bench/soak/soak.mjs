#!/usr/bin/env node
// Soak run of the web host: for a number of minutes, a fixed number of pages at a time open the
// tabbed demo window over the page protocol, switch tabs and scroll at random, and close. The
// server is settled three times — after the warm-up, halfway and at the end: every page closed,
// the closed pages' tokens past their keeping time, the freed memory handed back, the pool's idle
// connections closed — and its live heap, resident memory, open descriptors and threads are read
// each time. Loopback only; it stops by itself.
//
//   node bench/soak/soak.mjs [--minutes 15] [--warmup-minutes 1] [--pages 100] [--build-dir build] [--seed 1]
//                            [--inspect-seconds 0] [--postgres] [--faults]
//
// --postgres copies the demo rows into the PostgreSQL server named by LUMARA_TEST_PG_* (run it
// under scripts/with-postgres.sh) and points the pages at it instead of the SQLite file.
// --faults runs the fault probes of fault_probes.mjs over and over while the pages run (each
// round: databases that refuse, hang or stop mid-window, hostile rows, pages that go away,
// malformed traffic, hostile HTTP) and prints one line per fault with its rounds and failures.
//
// Exit status 0 when no page saw an error, every fault probe passed, neither descriptors nor
// threads grew and the memory passed the rule below; 1 otherwise. A summary is printed as JSON.
//
// The memory rule. A leak is memory the program keeps for every page, so it is judged by the
// live heap: the C library's count of bytes in use, exact here because the server runs with the
// library's per-thread caches off (otherwise the chunks each thread keeps for reuse, up to some
// 200 KiB per thread, count as in use and the figure creeps up as more workers fill theirs).
// Between the halfway and the end settling the live heap may grow by at most
// LIVE_HEAP_FLOOR_KIB plus LIVE_HEAP_BYTES_PER_PAGE for each page of the second half; a leaked
// document (some 60 KiB) in every thousand pages is 60 bytes a page. The first half is not
// judged: hash tables and lists sized by the load reach their working size in it. Resident
// memory is judged only for what the live heap cannot show: it grows while the allocator's
// arenas reach their working size and while the server starts more document workers (each
// touches up to its 512 KiB stack), then levels off. So over the second half it may grow by at
// most the live heap's growth, WORKER_STACK_KIB for each thread more than halfway, and
// RESIDENT_SLACK_PERCENT of the resident size after the warm-up.

import { execFile } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs, promisify } from "node:util";

import { prepareFaults, runFaultProbes } from "./fault_probes.mjs";
import { BenchPage } from "../load/bench_page.mjs";
import { copyDemoToPostgres } from "../load/demo_repository.mjs";
import { serve } from "./serve.mjs";
import { eventually, readMetrics, threadsNamed } from "../../tests/browser/support/lumara_server.mjs";

const run = promisify(execFile);
const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const { values: options } = parseArgs({
  options: {
    minutes: { type: "string", default: "15" },
    "warmup-minutes": { type: "string", default: "1" },
    pages: { type: "string", default: "100" },
    "build-dir": { type: "string", default: path.join(sourceDir, "build") },
    seed: { type: "string", default: "1" },
    // Leaves the server up this long after the summary, for a look at it (its PID is printed).
    "inspect-seconds": { type: "string", default: "0" },
    postgres: { type: "boolean", default: false },
    faults: { type: "boolean", default: false },
  },
});
const minutes = Number(options.minutes);
const warmupMinutes = Number(options["warmup-minutes"]);
const concurrentPages = Number(options.pages);
const buildDir = path.resolve(options["build-dir"]);
const cli = path.join(buildDir, "bin", "lumara");
const env = { ...process.env, ODBCSYSINI: path.join(buildDir, "odbc") };
let tabbed = "/form?p=10|1|demo||oracle|demo|";
const PAGE_TIMEOUT_MS = 30000;
// How long the server keeps a closed page's token (its idle time); a settling waits it out.
const TOKEN_KEEP_SECONDS = 10;
const LIVE_HEAP_FLOOR_KIB = 64;
const LIVE_HEAP_BYTES_PER_PAGE = 16;
const RESIDENT_SLACK_PERCENT = 5;
const WORKER_STACK_KIB = 512;

// A small deterministic generator, so that a run can be repeated.
let state = Number(options.seed) >>> 0 || 1;
function random() {
  state ^= state << 13; state >>>= 0;
  state ^= state >>> 17;
  state ^= state << 5; state >>>= 0;
  return state / 2 ** 32;
}
const pick = (n) => Math.floor(random() * n);

// Copies the demo repository's rows into the test PostgreSQL database; returns its ODBC string.
async function copyDemoRowsToPostgres(db) {
  const pg = await copyDemoToPostgres(db);
  tabbed = `/form?p=10|1|${pg.user}|${encodeURIComponent(pg.password)}|oracle|demo|`;
  return pg.odbc;
}

async function startServer(dir, extraSettings) {
  const db = path.join(dir, "repository.db");
  await run(cli, ["repo", "init-demo", "--out", db], { env });
  const odbc = options.postgres ? await copyDemoRowsToPostgres(db) : `Driver=SQLite3;Database=${db}`;
  const settings = path.join(dir, "lumara.toml");
  // Dropped pages do not come back in this run: their documents wait a second for them. Kept
  // connections close after a second idle, so that a quiet server holds none when its
  // descriptors and memory are compared (under load they are reused within milliseconds). A
  // closed page's token is kept for the idle time, so a short one lets a settling see them go:
  // the memory compared is then what the documents leave behind, not the last pages' tokens.
  await writeFile(settings, ["[screen]", "dpi = 96", "[web]", "reconnect_grace_seconds = 1",
    `idle_timeout_seconds = ${TOKEN_KEEP_SECONDS}`,
    `max_documents = ${concurrentPages * 2}`,
    `max_documents_per_address = ${concurrentPages * 2}`, "[data]", "pool_idle_seconds = 1", "[data_sources.demo]",
    `odbc = "${odbc}"`, extraSettings].join("\n"));
  // The C library's per-thread caches off: its count of bytes in use is then the live heap.
  return serve(cli, settings, { ...env, GLIBC_TUNABLES: "glibc.malloc.tcache_count=0" });
}

function usage(pid) {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  return {
    rssKiB: Number(/VmRSS:\s+(\d+)/.exec(status)[1]),
    // Of it: the heap and stacks, and pages of the program and its libraries read from disk.
    anonKiB: Number(/RssAnon:\s+(\d+)/.exec(status)[1]),
    fileKiB: Number(/RssFile:\s+(\d+)/.exec(status)[1]),
    descriptors: readdirSync(`/proc/${pid}/fd`).length,
    threads: readdirSync(`/proc/${pid}/task`).length,
    // Of them: document workers waiting for work, which the server keeps (up to twice the cores)
    // so that a busy moment finds them ready; they are not a leak of the run.
    idleWorkers: threadsNamed(pid, "lumara-idle"),
  };
}

// Threads other than the idle workers kept.
function ownThreads(u) {
  return u.threads - u.idleWorkers;
}


// Waits until every page has closed and the server has handed the freed memory back (it does
// that on its own once it is quiet) more often than `returnsBefore` times; the count then.
async function quiet(server, returnsBefore) {
  const m = await eventually(async () => {
    const m = await readMetrics(server.origin);
    return m.lumara_open_documents === 0 && m.lumara_open_pages === 0 &&
      m.lumara_memory_returns_total > returnsBefore && m;
  }, { timeoutMs: 30000, intervalMs: 100, message: "every page to close and the freed memory to be handed back" });
  return m.lumara_memory_returns_total;
}

// Settles the server and reads its figures: every page closed, then, once the last pages'
// tokens are past their keeping time, one more page opened and closed, so that the quiet
// server hands memory back again, which forgets those tokens; then the figures once the pool
// has closed that page's connections (each holds ~200-300 KiB of the driver's): read while some
// are still kept, the live heap would differ by a connection or two from one settling to the
// next.
async function settle(server) {
  await quiet(server, 0);
  await new Promise((resolve) => setTimeout(resolve, TOKEN_KEEP_SECONDS * 1000 + 500));
  const returns = (await readMetrics(server.origin)).lumara_memory_returns_total;
  const page = new BenchPage(server, tabbed, { stepLimitMs: PAGE_TIMEOUT_MS });
  await page.open();
  page.close();
  await quiet(server, returns);
  await eventually(async () => (await readMetrics(server.origin)).lumara_pool_idle_connections === 0,
    { timeoutMs: 30000, intervalMs: 100, message: "the pool to close its idle connections" });
  const figures = usage(server.child.pid);
  figures.heapLiveKiB = Math.round((await readMetrics(server.origin)).lumara_heap_live_bytes / 1024);
  return figures;
}

// One page: open, wait for the drawn window, a few random tab switches and scrolls, close (or
// drop the connection).
async function onePage(server, totals) {
  const errors = [];
  // Every tab of the tabbed demo window draws without a box: any box fails the page.
  const page = new BenchPage(server, tabbed, {
    keepControls: true, stepLimitMs: PAGE_TIMEOUT_MS, onError: (why) => errors.push(why),
  });
  let timer;
  const overrun = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error("a page took longer than 30 s")), PAGE_TIMEOUT_MS);
  });
  const visit = async () => {
    await page.open();
    for (let actionsLeft = 2 + pick(8); actionsLeft > 0 && errors.length === 0; actionsLeft--) {
      const tabs = page.control("SSTab1(0)")?.Tabs ?? 1;
      const bar = page.control("VScroll1");
      if (random() < 0.5 || !bar) {
        totals.tabSwitches++;
        page.event("tab", "SSTab1(0)", pick(tabs));
      } else {
        totals.scrolls++;
        page.event("scroll", "VScroll1", pick((bar.Max ?? 0) + 1));
      }
      await new Promise((resolve) => setTimeout(resolve, 20 + pick(200)));
    }
  };
  try {
    await Promise.race([visit(), overrun]);
    if (errors.length > 0) throw new Error(errors[0]);
    totals.pages++;
  } catch (error) {
    totals.errors++;
    totals.lastErrors.push(errors[0] ?? `page: ${error.message}`);
    totals.lastErrors.splice(0, totals.lastErrors.length - 10);
  } finally {
    clearTimeout(timer);
    // Most pages close; one in ten just goes away, and its document waits for it a while.
    if (pick(10) === 0) page.terminate();
    else page.close();
  }
}

// One entry per fault: how many rounds probed it, how many failed, what the user saw last
// (and in the first failure, if any).
function summariseProbes(rows) {
  const byFault = new Map();
  for (const row of rows) {
    const entry = byFault.get(row.fault) ?? { fault: row.fault, rounds: 0, failures: 0, hostKeptServing: true };
    entry.rounds++;
    entry.seen = row.seen;
    if (!row.hostServing) entry.hostKeptServing = false;
    if (!row.ok) {
      entry.failures++;
      entry.firstFailure ??= row.seen;
    }
    byFault.set(row.fault, entry);
  }
  return [...byFault.values()];
}

async function main() {
  const dir = await mkdtemp(path.join(tmpdir(), "lumara-soak-"));
  const faults = options.faults ? await prepareFaults(dir, { postgres: true }) : null;
  const server = await startServer(dir, faults?.settings ?? "");
  const totals = { pages: 0, errors: 0, tabSwitches: 0, scrolls: 0, lastErrors: [] };
  const warmupTotals = { ...totals, lastErrors: [] };
  let failed = false;
  try {
    // Warm-up: the same load for a while, so that caches, pools and the C library's free lists
    // are at their working size before the figures to compare with are taken.
    // With --faults, one round of probes belongs to it: they load the drivers the pages do not use.
    const warmupDeadline = Date.now() + warmupMinutes * 60000;
    const [warmupProbes] = await Promise.all([
      faults ? runFaultProbes(server, { rounds: 1, postgres: true }) : [],
      ...Array.from({ length: concurrentPages }, async () => {
        do await onePage(server, warmupTotals); while (Date.now() < warmupDeadline && !server.exit);
      }),
    ]);
    if (warmupTotals.errors > 0) throw new Error(`errors in the warm-up: ${warmupTotals.lastErrors.join("; ")}`);
    const failedProbes = warmupProbes.filter((row) => !row.ok);
    if (failedProbes.length > 0) {
      throw new Error(`fault probes failed in the warm-up: ${failedProbes.map((r) => `${r.fault}: ${r.seen}`).join("; ")}`);
    }
    const start = await settle(server);
    let peakRss = start.rssKiB;
    console.error(`warm-up done (${warmupTotals.pages} pages); server PID ${server.child.pid} at ` +
      `${start.rssKiB} KiB resident, ${start.anonKiB} KiB heap and stacks, ${start.heapLiveKiB} KiB live heap`);
    let sampled = 0;
    const sampler = setInterval(() => {
      if (server.exit) return;
      const now = usage(server.child.pid);
      peakRss = Math.max(peakRss, now.rssKiB);
      if (++sampled % 60 === 0) {
        console.error(`${sampled / 60} min: ${totals.pages} pages, ${totals.errors} errors, ` +
          `${now.rssKiB} KiB resident, ${now.threads} threads`);
      }
    }, 1000);
    // Two halves of the run, the server settled after each; the settling's own time is not run time.
    const runHalf = async () => {
      const deadline = Date.now() + minutes * 30000;
      const lane = async () => { while (Date.now() < deadline && !server.exit) await onePage(server, totals); };
      // A round of probes takes about half a minute; the last one starts while the pages still run.
      const probing = (async () => {
        const rows = [];
        while (faults && Date.now() < deadline - 45000 && !server.exit) {
          rows.push(...await runFaultProbes(server, { rounds: 1, postgres: true }));
        }
        return rows;
      })();
      await Promise.all(Array.from({ length: concurrentPages }, lane));
      const rows = await probing;
      if (server.exit) {
        throw new Error(`the server ended during the run (${JSON.stringify(server.exit)}):\n${server.log().slice(-4000)}`);
      }
      return rows;
    };
    const probeRows = await runHalf();
    const half = await settle(server);
    const firstHalfPages = totals.pages;
    console.error(`halfway (${firstHalfPages} pages): ${half.rssKiB} KiB resident, ${half.heapLiveKiB} KiB live heap`);
    probeRows.push(...await runHalf());
    clearInterval(sampler);
    const secondHalfPages = totals.pages - firstHalfPages;

    const settled = await settle(server);
    const end = await eventually(async () => {
      const now = usage(server.child.pid);
      return ownThreads(now) <= ownThreads(start) && now.descriptors <= start.descriptors && now;
    }, { timeoutMs: 30000, intervalMs: 100, message: "threads and descriptors to come back" }).catch(() => usage(server.child.pid));
    end.heapLiveKiB = settled.heapLiveKiB;
    const m = await readMetrics(server.origin);

    // The memory rule (see the top of this file).
    const heapGrowthKiB = end.heapLiveKiB - half.heapLiveKiB;
    const heapAllowedKiB = Math.round(LIVE_HEAP_FLOOR_KIB + LIVE_HEAP_BYTES_PER_PAGE * secondHalfPages / 1024);
    const residentGrowthKiB = end.rssKiB - half.rssKiB;
    const threadsAdded = Math.max(0, end.threads - half.threads);
    const residentAllowedKiB = Math.max(0, heapGrowthKiB) + WORKER_STACK_KIB * threadsAdded +
      Math.round(start.rssKiB * RESIDENT_SLACK_PERCENT / 100);
    const memory = {
      rule: `over the second half the live heap (exact: the C library's per-thread caches are off) may grow by ` +
        `${LIVE_HEAP_FLOOR_KIB} KiB + ${LIVE_HEAP_BYTES_PER_PAGE} bytes a page, and resident memory by the live ` +
        `heap's growth + ${WORKER_STACK_KIB} KiB for each thread more than halfway (a new worker's stack) + ` +
        `${RESIDENT_SLACK_PERCENT} % of the resident size after the warm-up (the arenas reach their working size, ` +
        `then level off)`,
      liveHeapKiB: { afterWarmup: start.heapLiveKiB, halfway: half.heapLiveKiB, end: end.heapLiveKiB },
      residentKiB: { afterWarmup: start.rssKiB, halfway: half.rssKiB, end: end.rssKiB },
      liveHeapBytesPerPage: {
        firstHalf: Math.round((half.heapLiveKiB - start.heapLiveKiB) * 1024 / Math.max(1, firstHalfPages) * 10) / 10,
        secondHalf: Math.round(heapGrowthKiB * 1024 / Math.max(1, secondHalfPages) * 10) / 10,
      },
      secondHalf: { pages: secondHalfPages, liveHeapGrowthKiB: heapGrowthKiB, liveHeapAllowedKiB: heapAllowedKiB,
        threadsAdded, residentGrowthKiB, residentAllowedKiB },
    };
    const heapFlat = heapGrowthKiB <= heapAllowedKiB;
    const residentLevel = residentGrowthKiB <= residentAllowedKiB;
    memory.verdict = heapFlat && residentLevel ? "passed" :
      [!heapFlat && "the live heap grew with the pages", !residentLevel && "resident memory kept growing"].filter(Boolean).join("; ");
    console.error(`memory over the second half (${secondHalfPages} pages): live heap ${heapGrowthKiB} KiB ` +
      `(at most ${heapAllowedKiB}), resident ${residentGrowthKiB} KiB (at most ${residentAllowedKiB}): ${memory.verdict}`);
    const probeSummary = summariseProbes(probeRows);
    failed = totals.errors > 0 || probeSummary.some((p) => p.failures > 0) || !heapFlat || !residentLevel ||
      end.descriptors > start.descriptors || ownThreads(end) > ownThreads(start);
    console.log(JSON.stringify({
      minutes, warmupMinutes, warmupPages: warmupTotals.pages, concurrentPages, ...totals, start, end, peakRssKiB: peakRss,
      rssGrowthPercent: Math.round((end.rssKiB / start.rssKiB - 1) * 1000) / 10,
      memory,
      documentsOpened: m.lumara_documents_opened_total, escapedErrors: m.lumara_escaped_errors_total,
      messagesDropped: m.lumara_messages_dropped_total, eventsDropped: m.lumara_events_dropped_total,
      faultProbes: faults ? probeSummary : undefined,
      result: failed ? "FAILED" : "passed",
    }, null, 2));
    const inspectSeconds = Number(options["inspect-seconds"]);
    if (inspectSeconds > 0) {
      console.log(`server PID ${server.child.pid} stays up for ${inspectSeconds} s`);
      await new Promise((resolve) => setTimeout(resolve, inspectSeconds * 1000));
    }
  } finally {
    if (server.child.exitCode === null) {
      const exited = new Promise((resolve) => server.child.once("exit", resolve));
      server.child.kill("SIGTERM");
      await exited;
    }
    await faults?.cleanup();
    await rm(dir, { recursive: true, force: true });
  }
  process.exitCode = failed ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
