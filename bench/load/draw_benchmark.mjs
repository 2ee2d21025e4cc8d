// Browser drawing benchmark: a window of 2,000 controls (labels, text boxes, buttons, check,
// combo and list boxes, lines, boxes) drawn by the real client in Chromium. Measures the time
// from the first change batch arriving to the frame after the last batch, with its layout
// done. Goal: under 150 ms. Not a test; run it and read the figures.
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

// Installed before the page's own scripts: stamps when the first batch arrives and, after
// every batch, the next frame with its layout done.
function timingProbe() {
  const timing = { firstBatch: null, lastFrame: null, batches: 0 };
  window.__drawTiming = timing;
  const Native = window.WebSocket;
  window.WebSocket = class extends Native {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", (event) => {
        if (!String(event.data).startsWith('{"type":"batch"')) return;
        timing.batches++;
        if (timing.firstBatch === null) timing.firstBatch = performance.now();
        requestAnimationFrame(() => {
          void document.body.offsetHeight;  // the layout of what was drawn
          timing.lastFrame = performance.now();
        });
      });
    }
  };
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
    // The last batch has arrived once the document is done; wait for its frame.
    await page.waitForFunction(() => {
      const t = window.__drawTiming;
      return t.lastFrame !== null && t.lastFrame >= t.firstBatch;
    });
    const timing = await page.evaluate(async () => {
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      const t = window.__drawTiming;
      return { ms: t.lastFrame - t.firstBatch, batches: t.batches,
        controls: document.querySelectorAll("[data-control]").length };
    });
    results.push(timing);
    await page.close();
  }
  const times = results.map((r) => r.ms).sort((a, b) => a - b);
  console.log(JSON.stringify({
    controls_drawn: results[0].controls,
    batches: results[0].batches,
    runs: RUNS,
    first_batch_to_last_drawn_ms: {
      median: +times[Math.floor(times.length / 2)].toFixed(1),
      best: +times[0].toFixed(1),
      worst: +times[times.length - 1].toFixed(1),
    },
    goal_ms: 150,
  }, null, 2));
} finally {
  await browser.close();
  await server.stop();
}
