// Where the browser's time goes while it draws the big window: one Chromium performance trace
// (the timeline categories and the JavaScript sampler) from navigation to the whole window
// drawn, summed per kind of work on the page's main thread (script, style, layout, paint, HTML
// parsing, ...) and, for the script, per function (self time from the sampler). Writes the
// trace too, for a closer look in the browser's performance panel. Not a test.
//
//   LUMARA_BUILD_DIR=build node bench/load/draw_trace.mjs [trace.json] [width] [height]

import { writeFile } from "node:fs/promises";

import { launchBrowser } from "../../tests/browser/support/browser.mjs";
import { startServer } from "../../tests/browser/support/lumara_server.mjs";
import { BIG_WINDOW_PATH, CONTROLS, repositorySql } from "./big_window.mjs";

const OUT = process.argv[2] ?? "draw-trace.json";
const SIZE = { width: Number(process.argv[3] ?? 1280), height: Number(process.argv[4] ?? 800) };
const CATEGORIES = [
  "devtools.timeline", "disabled-by-default-devtools.timeline", "v8.execute", "blink",
  "disabled-by-default-v8.cpu_profiler", "loading",
];

// The main thread's top-level work, by event name, and the sampler's self time per function.
function summarise(events) {
  const main = events.find((e) => e.name === "TracingStartedInBrowser")?.args?.data?.frames?.[0]?.processId;
  const renderer = events.find((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain" &&
    (main === undefined || e.pid === main));
  const onMain = events.filter((e) => e.pid === renderer?.pid && e.tid === renderer?.tid && e.ph === "X");
  const byName = new Map();
  for (const e of onMain) {
    const row = byName.get(e.name) ?? { ms: 0, count: 0 };
    row.ms += (e.dur ?? 0) / 1000;
    row.count++;
    byName.set(e.name, row);
  }
  const work = ["RunTask", "FunctionCall", "EvaluateScript", "v8.compile", "ParseHTML", "UpdateLayoutTree",
    "Layout", "PrePaint", "Paint", "Layerize", "Commit", "HitTest", "v8.callFunction", "TimerFire",
    "FireAnimationFrame", "EventDispatch", "MinorGC", "MajorGC", "V8.GC_SCAVENGER", "ParseAuthorStyleSheet",
    "ScheduleStyleRecalculation", "InvalidateLayout", "V8.GCCompactor", "BlinkGC.AtomicPauseMarkTransitiveClosure"];
  const table = {};
  for (const name of work) if (byName.has(name)) table[name] = { ms: +byName.get(name).ms.toFixed(1), count: byName.get(name).count };

  // The sampler: ProfileChunk events carry nodes and samples with time deltas.
  const nodes = new Map();
  const self = new Map();
  for (const e of events.filter((x) => x.name === "ProfileChunk" && x.pid === renderer?.pid)) {
    const chunk = e.args?.data?.cpuProfile ?? {};
    for (const node of chunk.nodes ?? []) nodes.set(node.id, node.callFrame);
    const deltas = e.args?.data?.timeDeltas ?? [];
    (chunk.samples ?? []).forEach((id, i) => self.set(id, (self.get(id) ?? 0) + (deltas[i] ?? 0) / 1000));
  }
  const perFunction = new Map();
  for (const [id, ms] of self) {
    const frame = nodes.get(id);
    if (!frame) continue;
    const key = `${frame.functionName || "(anonymous)"} ${frame.url ? frame.url.split("/").pop() : ""}:${frame.lineNumber ?? ""}:${frame.columnNumber ?? ""}`;
    perFunction.set(key, (perFunction.get(key) ?? 0) + ms);
  }
  const functions = [...perFunction].sort((a, b) => b[1] - a[1]).slice(0, 25)
    .map(([name, ms]) => `${ms.toFixed(1).padStart(7)} ms  ${name}`);
  return { table, functions };
}

function report(title, buffer) {
  const { table, functions } = summarise(JSON.parse(buffer.toString()).traceEvents);
  console.log(title);
  console.log("main thread, by kind of work (nested kinds overlap):");
  for (const [name, row] of Object.entries(table)) {
    console.log(`  ${name.padEnd(44)} ${String(row.ms).padStart(8)} ms  x${row.count}`);
  }
  console.log("script self time by function (sampler):");
  for (const line of functions) console.log(`  ${line}`);
}

const server = await startServer({ sql: repositorySql() });
const browser = await launchBrowser();
try {
  let html = "";
  // One untraced run first, so that the server and the browser's caches are warm.
  for (const traced of [false, true]) {
    const page = await browser.newPage({ viewport: SIZE });
    if (traced) await browser.startTracing(page, { categories: CATEGORIES, screenshots: false });
    const started = Date.now();
    await page.goto(server.origin + BIG_WINDOW_PATH);
    await page.waitForFunction((n) => document.querySelectorAll("[data-control]").length >= n,
      CONTROLS, { timeout: 60000, polling: 20 });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    const wall = Date.now() - started;
    if (traced) {
      const buffer = await browser.stopTracing();
      await writeFile(OUT, buffer);
      report(`navigation to the whole window drawn: ${wall} ms (traced; ${SIZE.width} x ${SIZE.height})`, buffer);
      console.log(`trace written to ${OUT}`);
    }
    html = await page.evaluate(() => document.getElementById("lumara-document").outerHTML);
    await page.close();
  }

  // The same elements as a static page, for comparison: its HTML set at once.
  const still = await browser.newPage({ viewport: SIZE });
  await still.setContent(`<!doctype html><html><head><link rel="stylesheet" href="${server.origin}/styles.css">` +
    "</head><body></body></html>", { waitUntil: "load" });
  await browser.startTracing(still, { categories: CATEGORIES, screenshots: false });
  const staticMs = await still.evaluate(async (markup) => {
    const started = performance.now();
    document.body.innerHTML = markup;
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    return performance.now() - started;
  }, html);
  const buffer = await browser.stopTracing();
  await writeFile(OUT.replace(/(\.json)?$/, "-static.json"), buffer);
  report(`the static page of the same elements: ${staticMs.toFixed(0)} ms (traced)`, buffer);
  await still.close();
} finally {
  await browser.close();
  await server.stop();
}
