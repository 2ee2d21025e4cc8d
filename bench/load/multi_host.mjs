// How the cost grows with hosts: pages per second (page request to drawn window, PAGES pages
// at once) and tab-switch p99 (every page switching SWITCHES times at once) with one host
// reached directly, one host behind nginx, and three hosts behind nginx
// (deploy/nginx/lumara.conf, TLS, a routing cookie a page), all on loopback and sharing one
// SQLite demo repository. Each run measures every set-up in turn, so the ratios compare
// figures of one run; min/median/max over the runs. The pages are driven from --clients worker
// threads, so that the load's own TLS and JSON work is spread over cores. Bounded in count and
// time.
//
//   LUMARA_BUILD_DIR=build node bench/load/multi_host.mjs [--pages 200] [--switches 10] [--runs 3] [--clients 4]

import { randomBytes } from "node:crypto";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { Worker, isMainThread, parentPort, workerData } from "node:worker_threads";

import { BenchPage } from "./bench_page.mjs";
import { eventually, readMetrics, startServer } from "../../tests/browser/support/lumara_server.mjs";
import { startNginx } from "../../tests/browser/support/nginx.mjs";

// The proxy's certificate is the self-signed one startNginx made, on loopback.
process.env.NODE_TLS_REJECT_UNAUTHORIZED = "0";
process.removeAllListeners("warning");

const { values } = isMainThread ? parseArgs({ options: {
  pages: { type: "string", default: "200" },
  switches: { type: "string", default: "10" },
  runs: { type: "string", default: "3" },
  clients: { type: "string", default: "4" },
} }) : { values: {} };
const PAGES = Number(values.pages);
const SWITCHES = Number(values.switches);
const RUNS = Number(values.runs);
const CLIENTS = Number(values.clients);
const TABBED = "/form?p=10|1|demo||oracle|demo|";
const RUN_LIMIT_MS = 170000;
const SETUPS = [
  { name: "1 host", hosts: 1, proxy: false },
  { name: "1 host behind nginx", hosts: 1, proxy: true },
  { name: "3 hosts behind nginx", hosts: 3, proxy: true },
];

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const round = (v) => +v.toFixed(2);
  return { min: round(sorted[0]), median: round(sorted[Math.floor((sorted.length - 1) / 2)]), max: round(sorted.at(-1)) };
}

async function startSetup(setup) {
  const settings = '[web]\nbase_path = "/forms/"\ntrusted_proxies = ["127.0.0.1"]\n' +
    `max_documents = ${PAGES + 10}\nmax_documents_per_address = ${PAGES + 10}\nmax_events_per_second = 1000\n`;
  const hosts = [await startServer({ settings })];
  while (hosts.length < setup.hosts) hosts.push(await startServer({ settings, repository: hosts[0].db }));
  const stop = async () => {
    await nginx?.stop();
    for (const host of [...hosts].reverse()) await host.stop();
  };
  let nginx = null;
  try {
    if (setup.proxy) nginx = await startNginx(hosts.map((h) => h.port), { workers: 2 });
  } catch (error) {
    await stop();
    throw error;
  }
  const target = nginx
    ? { origin: nginx.origin, pageBase: `${nginx.origin}/forms`, socketUrl: `wss://127.0.0.1:${nginx.port}/forms/ws` }
    : { origin: hosts[0].origin, pageBase: `${hosts[0].origin}/forms`, socketUrl: `ws://127.0.0.1:${hosts[0].port}/forms/ws` };
  return { hosts, target, stop };
}

// One client thread: count pages, each a browser of its own (its own routing cookie). Opens
// them on "open", switches their tabs on "switch", closes them on "close"; answers each with
// its latencies.
async function client({ target, count, switches }) {
  const errors = [];
  const failed = (error) => errors.push(error.message);
  const pages = Array.from({ length: count }, () => new BenchPage(target, TABBED, {
    headers: { Cookie: `lumara_route=${randomBytes(12).toString("hex")}` },
    onError: (why) => errors.push(why),
  }));
  parentPort.on("message", async (step) => {
    const took = [];
    if (step === "open") {
      await Promise.all(pages.map(async (page) => {
        const started = performance.now();
        await page.open();
        took.push(performance.now() - started);
      }).map((p) => p.catch(failed)));
    } else if (step === "switch") {
      await Promise.all(pages.map(async (page) => {
        for (let i = 1; i <= switches; i++) {
          const started = performance.now();
          page.event("tab", "SSTab1(0)", i % 4);
          await page.barrier();
          took.push(performance.now() - started);
        }
      }).map((p) => p.catch(failed)));
    } else {
      for (const page of pages) page.close();
    }
    parentPort.postMessage({ took, errors: errors.splice(0) });
    if (step === "close") parentPort.close();
  });
  parentPort.postMessage({ took: [], errors: [] });  // ready
}

async function measure(setup) {
  const { hosts, target, stop } = await startSetup(setup);
  const workers = [];
  try {
    const script = fileURLToPath(import.meta.url);
    const replies = [];
    for (let i = 0; i < CLIENTS; i++) {
      const count = Math.floor(PAGES / CLIENTS) + (i < PAGES % CLIENTS ? 1 : 0);
      const worker = new Worker(script, { workerData: { target, count, switches: SWITCHES } });
      worker.on("error", (error) => { throw error; });
      workers.push(worker);
      const queue = [];
      worker.on("message", (reply) => queue.shift()?.(reply));
      replies.push(() => new Promise((resolve) => queue.push(resolve)));
    }
    // Every client thread answers once per step; the first answer says it is ready.
    const waitAll = () => Promise.all(replies.map((next) => next()));
    const everyStep = async (step) => {
      const answers = waitAll();
      if (step) for (const worker of workers) worker.postMessage(step);
      const got = await answers;
      return { took: got.flatMap((r) => r.took), errors: got.flatMap((r) => r.errors) };
    };
    await everyStep(null);
    const begun = performance.now();
    const opened = await everyStep("open");
    const openSeconds = (performance.now() - begun) / 1000;
    const switched = await everyStep("switch");
    const perHost = [];
    for (const host of hosts) perHost.push((await readMetrics(`${host.origin}/forms`)).lumara_documents_opened_total);
    const closed = await everyStep("close");
    for (const host of hosts) {
      await eventually(async () => (await readMetrics(`${host.origin}/forms`)).lumara_open_documents === 0,
        { message: "every document to close", timeoutMs: 30000 });
    }
    return {
      pagesPerSecond: opened.took.length / openSeconds,
      openToDrawnP99: percentile(opened.took, 99),
      tabSwitchP99: percentile(switched.took, 99),
      perHost,
      errors: [...opened.errors, ...switched.errors, ...closed.errors],
    };
  } finally {
    for (const worker of workers) await worker.terminate();
    await stop();
  }
}

async function main() {
  const deadline = setTimeout(() => {
    console.error("multi-host run overran its time limit");
    process.exit(2);
  }, RUN_LIMIT_MS);
  const results = Object.fromEntries(SETUPS.map((s) => [s.name, []]));
  let errors = 0;
  for (let run = 0; run < RUNS; run++) {
    for (const setup of SETUPS) {
      const result = await measure(setup);
      results[setup.name].push(result);
      errors += result.errors.length;
      console.log(`run ${run + 1} ${setup.name}: ${result.pagesPerSecond.toFixed(1)} pages/s, ` +
        `open-to-drawn p99 ${result.openToDrawnP99.toFixed(1)} ms, tab switch p99 ${result.tabSwitchP99.toFixed(1)} ms, ` +
        `documents per host ${result.perHost.join("/")}, errors ${result.errors.length}` +
        (result.errors.length ? ` (${result.errors.slice(0, 3).join("; ")})` : ""));
    }
  }
  const ratio = (a, b, field) => results[a].map((r, i) => r[field] / results[b][i][field]);
  console.log(JSON.stringify({
    pages: PAGES,
    tab_switches_per_page: SWITCHES,
    runs: RUNS,
    client_threads: CLIENTS,
    pages_per_second: Object.fromEntries(SETUPS.map((s) => [s.name, spread(results[s.name].map((r) => r.pagesPerSecond))])),
    tab_switch_p99_ms: Object.fromEntries(SETUPS.map((s) => [s.name, spread(results[s.name].map((r) => r.tabSwitchP99))])),
    ratios_within_a_run: {
      "pages/s, 3 hosts / 1 host, both behind nginx": spread(ratio("3 hosts behind nginx", "1 host behind nginx", "pagesPerSecond")),
      "pages/s, 1 host behind nginx / direct": spread(ratio("1 host behind nginx", "1 host", "pagesPerSecond")),
      "tab switch p99, 3 hosts / 1 host, both behind nginx": spread(ratio("3 hosts behind nginx", "1 host behind nginx", "tabSwitchP99")),
    },
    errors,
  }, null, 2));
  clearTimeout(deadline);
  if (errors > 0) process.exitCode = 1;
}

if (isMainThread) await main();
else await client(workerData);
