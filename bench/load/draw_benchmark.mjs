// Browser drawing benchmark: a window of 2,000 controls (labels, text boxes, buttons, check,
// combo and list boxes, lines, boxes) drawn by the real client in Chromium. Measures, from the
// first change batch arriving: the first view on screen (every control that lies in the window
// drawn; goal under 150 ms) and the whole window drawn. Then a static page holding the same
// elements (the drawn document's own HTML) is timed in the same browser, from setting it to its
// frame on screen; the ratio of the two whole-window times is the draw ratio (goal <= 1.2).
// A time is taken after a frame: in a task queued from the frame callback, so the client's own
// frame callbacks and the frame's layout have run. Not a test; run it and read the figures.
//
//   LUMARA_BUILD_DIR=build node bench/load/draw_benchmark.mjs [runs]

import { chromium } from "playwright-core";

import { startServer } from "../../tests/browser/support/lumara_server.mjs";

const CONTROLS = 2000;
const RUNS = Number(process.argv[2] ?? 5);
const WINDOW_OBJID = 268436900;

// Fifty rows of forty controls each, every kind of the mix in every row (the window stays
// within the 16-bit twips the document computes in).
function repositorySql() {
  const kinds = [0, 3, 4, 6, 7, 9, 19, 14, 0, 3];
  const rows = [];
  for (let i = 0; i < CONTROLS; i++) {
    const row = Math.floor(i / 40), column = i % 40;
    const kind = kinds[i % kinds.length];
    const top = 4 + row * 22, left = 4 + column * 50;
    const height = kind === 19 ? 1 : 20;
    rows.push(`(${WINDOW_OBJID}, ${kind}, ${top}, ${top + height}, ${left}, ${left + 46}, ` +
      `'Item ${i}', 'field_${i}', '', 0, ${900000 + i})`);
  }
  return [
    `insert into table_window_db values (900, ${WINDOW_OBJID}, 0, ${8 + 50 * 22}, 0, ${8 + 40 * 50}, 'Big', 'std');`,
    "insert into table_control_db (control2window_db, type, top_c, bottom_c, left_c, right_c, " +
      `title, name, vlink_name, intval4, objid) values ${rows.join(",\n")};`,
  ].join("\n");
}

// Installed before the page's own scripts: stamps when the first batch arrives, then after
// every frame until the page is told to stop, how many controls are drawn and how many of them
// lie in the window.
function timingProbe() {
  const timing = { firstBatch: null, frames: [], batches: 0, stop: false };
  window.__drawTiming = timing;
  const inWindow = () => {
    let n = 0;
    for (const e of document.querySelectorAll("[data-control]")) {
      const r = e.getBoundingClientRect();
      if (r.width > 0 && r.height > 0 && r.left < innerWidth && r.top < innerHeight && r.right > 0 && r.bottom > 0) n++;
    }
    return n;
  };
  window.__inWindow = inWindow;
  const watch = () => requestAnimationFrame(() => setTimeout(() => {
    timing.frames.push({ t: performance.now(), drawn: document.querySelectorAll("[data-control]").length });
    if (!timing.stop) watch();
  }, 0));
  const Native = window.WebSocket;
  window.WebSocket = class extends Native {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", (event) => {
        if (!String(event.data).startsWith('{"type":"batch"')) return;
        timing.batches++;
        if (timing.firstBatch === null) {
          timing.firstBatch = performance.now();
          watch();
        }
      });
    }
  };
}

function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const round = (v) => +v.toFixed(2);
  return { min: round(sorted[0]), median: round(sorted[Math.floor(sorted.length / 2)]), max: round(sorted.at(-1)) };
}

const server = await startServer({ sql: repositorySql() });
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--disable-gpu", "--disable-quic"],
});
try {
  const results = [];
  for (let run = 0; run < RUNS; run++) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.addInitScript(timingProbe);
    await page.goto(`${server.origin}/form?p=900|0|demo||oracle|demo|`);
    await page.waitForFunction((n) => document.querySelectorAll("[data-control]").length >= n,
      CONTROLS, { timeout: 60000 });
    // Every control is drawn; one more frame shows what was drawn last.
    const live = await page.evaluate(async () => {
      const t = window.__drawTiming;
      const total = document.querySelectorAll("[data-control]").length;
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      t.stop = true;
      const inWindow = window.__inWindow();
      // The first frame after which at least as many controls were drawn as lie in the window:
      // the client draws those first.
      const firstView = t.frames.find((f) => f.drawn >= inWindow);
      const whole = t.frames.find((f) => f.drawn >= total);
      return {
        firstViewMs: firstView.t - t.firstBatch, wholeMs: whole.t - t.firstBatch, batches: t.batches,
        controls: total, inWindow, frames: t.frames.length,
        html: document.getElementById("lumara-document").outerHTML,
      };
    });
    await page.close();

    // The same elements as a static page: its HTML set at once, timed to its frame on screen.
    const still = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await still.setContent(`<!doctype html><html><head><link rel="stylesheet" href="${server.origin}/styles.css">` +
      "</head><body></body></html>", { waitUntil: "load" });
    const staticMs = await still.evaluate(async (html) => {
      const started = performance.now();
      document.body.innerHTML = html;
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      void document.body.offsetHeight;
      return performance.now() - started;
    }, live.html);
    await still.close();
    results.push({ ...live, staticMs, html: undefined });
  }
  console.log(JSON.stringify({
    controls_drawn: results[0].controls,
    controls_in_window: results[0].inWindow,
    batches: results[0].batches,
    runs: RUNS,
    first_view_ms: spread(results.map((r) => r.firstViewMs)),
    whole_window_ms: spread(results.map((r) => r.wholeMs)),
    static_page_ms: spread(results.map((r) => r.staticMs)),
    draw_ratio_to_static: spread(results.map((r) => r.wholeMs / r.staticMs)),
    goals: { first_view_ms: 150, draw_ratio_to_static: 1.2 },
  }, null, 2));
} finally {
  await browser.close();
  await server.stop();
}
