// Server memory per open document: N pages (real WebSocket clients speaking the page protocol)
// each hold the tabbed demo window open, drawn, while the server's live heap, resident size and
// threads are read; the figures are divided by N. Runs at 50, 200 and 800 documents, RUNS times
// each, and prints min / median / max. Loopback only, bounded in count and time.
//
//   LUMARA_BUILD_DIR=build node bench/load/memory_per_document.mjs [runs] [counts,...]
//
// The live heap is the C library's count of bytes in use (the server's lumara_heap_live_bytes;
// for a server without it, malloc_stats through gdb), so freed memory the allocator keeps in its
// arenas does not count; chunks held in each thread's small cache do count as in use (a few
// hundred KiB per busy thread at most, shared by all documents, so nearly nothing per document).

import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import { promisify } from "node:util";

import { BenchPage } from "./bench_page.mjs";
import { eventually, startServer } from "../../tests/browser/support/lumara_server.mjs";

const run = promisify(execFile);
const RUNS = Number(process.argv[2] ?? 5);
const COUNTS = (process.argv[3] ?? "50,200,800").split(",").map(Number);
const TABBED = "/form?p=10|1|demo||oracle|demo|";
const RUN_LIMIT_MS = 600000;

async function processFigures(pid) {
  const status = await readFile(`/proc/${pid}/status`, "utf8");
  const field = (name) => Number(new RegExp(`${name}:\\s+(\\d+)`).exec(status)[1]);
  return { rssKiB: field("VmRSS"), threads: field("Threads") };
}

// A server that does not report its live heap (an older build) is asked through the debugger
// to print the C library's statistics on its standard error, which the test support keeps.
async function heapBytes(server) {
  const reported = (await server.metrics()).lumara_heap_live_bytes;
  if (reported !== undefined) return reported;
  await run("gdb", ["-p", String(server.pid), "-batch", "-ex", "call (void) malloc_stats()"]);
  const totals = [...server.log().matchAll(/Total \(incl\. mmap\):\s*system bytes\s*=\s*\d+\s*in use bytes\s*=\s*(\d+)/g)];
  return Number(totals.at(-1)[1]);
}

// One page: opens the window and answers its batches; resolves once it is drawn.
async function openPage(server) {
  const errors = [];
  const page = new BenchPage(server, TABBED, { stepLimitMs: 60000, onError: (why) => errors.push(why) });
  await page.open();
  if (errors.length > 0) throw new Error(errors.join("; "));
  return page;
}

async function measure(server, count) {
  const before = { heap: await heapBytes(server), ...(await processFigures(server.pid)) };
  const pages = [];
  for (let i = 0; i < count; i += 50) {
    pages.push(...await Promise.all(Array.from({ length: Math.min(50, count - i) }, () => openPage(server))));
  }
  await eventually(async () => (await server.metrics()).lumara_open_documents === count,
    { message: `${count} open documents`, timeoutMs: 30000 });
  const open = { heap: await heapBytes(server), ...(await processFigures(server.pid)) };
  for (const page of pages) page.close();
  await eventually(async () => (await server.metrics()).lumara_open_documents === 0,
    { message: "every document to close", timeoutMs: 60000 });
  return {
    heapKiB: (open.heap - before.heap) / count / 1024,
    rssKiB: (open.rssKiB - before.rssKiB) / count,
    threads: (open.threads - before.threads) / count,
  };
}

function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const round = (v) => +v.toFixed(1);
  return { min: round(sorted[0]), median: round(sorted[Math.floor(sorted.length / 2)]), max: round(sorted.at(-1)) };
}

const largest = Math.max(...COUNTS);
const server = await startServer({
  settings: `[web]\nmax_documents = ${largest + 10}\nmax_documents_per_address = ${largest + 10}\n` +
    "max_events_per_second = 1000\n",
});
const deadline = setTimeout(() => {
  console.error("memory run overran its time limit");
  process.exit(2);
}, RUN_LIMIT_MS);
try {
  await measure(server, 10);  // warm-up: the first documents load the driver and fill caches
  const report = {};
  for (const count of COUNTS) {
    const runs = [];
    for (let run = 0; run < RUNS; run++) runs.push(await measure(server, count));
    report[count] = {
      live_heap_kib_per_document: spread(runs.map((r) => r.heapKiB)),
      resident_kib_per_document: spread(runs.map((r) => r.rssKiB)),
      threads_per_document: spread(runs.map((r) => r.threads)),
    };
  }
  console.log(JSON.stringify({ documents: report, runs: RUNS }, null, 2));
} finally {
  clearTimeout(deadline);
  await server.stop();
}
