// Load run of the web host: PAGES concurrent pages (real WebSocket clients speaking the page
// protocol) against the SQLite demo on loopback, each drawing the tabbed customer window and
// switching tabs SWITCHES times. Reports open-to-drawn and tab-switch latency (p50/p99), bytes
// per control, server memory per open document and errors. Bounded in count and time.
//
//   LUMARA_BUILD_DIR=build node bench/load/page_load.mjs [pages] [switches]

import { readFile } from "node:fs/promises";

import { BenchPage } from "./bench_page.mjs";
import { eventually, startServer } from "../../tests/browser/support/lumara_server.mjs";

const PAGES = Number(process.argv[2] ?? 200);
const SWITCHES = Number(process.argv[3] ?? 20);
const TABBED = "/form?p=10|1|demo||oracle|demo|";
const RUN_LIMIT_MS = 180000;

async function residentKiB(pid) {
  const status = await readFile(`/proc/${pid}/status`, "utf8");
  return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
}

function percentile(values, p) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// One page: opens and draws the window, then switches tabs, timing both.
class Page {
  constructor(server, stats) {
    this.stats = stats;
    this.page = new BenchPage(server, TABBED, { onError: (why) => stats.errors.push(why) });
  }

  async draw() {
    const started = performance.now();
    await this.page.open();
    this.stats.openToDrawn.push(performance.now() - started);
  }

  async switchTabs(count) {
    for (let i = 1; i <= count; i++) {
      const started = performance.now();
      this.page.event("tab", "SSTab1(0)", i % 4);
      await this.page.barrier();
      this.stats.tabSwitch.push(performance.now() - started);
    }
  }

  close() {
    this.page.close();
  }
}

const total = (pages, field) => pages.reduce((sum, page) => sum + page.page[field], 0);

async function main() {
  const server = await startServer({
    settings: `[web]\nmax_documents = ${PAGES + 10}\nmax_documents_per_address = ${PAGES + 10}\n` +
      "max_events_per_second = 1000\n",
  });
  const stats = { openToDrawn: [], tabSwitch: [], errors: [] };
  const deadline = setTimeout(() => {
    console.error("load run overran its time limit");
    process.exit(2);
  }, RUN_LIMIT_MS);
  try {
    const baseKiB = await residentKiB(server.pid);
    const pages = Array.from({ length: PAGES }, () => new Page(server, stats));
    const begun = performance.now();
    await Promise.all(pages.map((page) => page.draw().catch(() => {})));
    const drawnBytes = total(pages, "bytes");
    const drawnCreates = total(pages, "creates");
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
      bytes_per_control_overall: +(total(pages, "bytes") / total(pages, "creates")).toFixed(1),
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
