// Browser drawing benchmark: a window of 2,000 controls (labels, text boxes, buttons, check,
// combo and list boxes, lines, boxes) drawn by the real client in Chromium. Measures, from the
// first change batch arriving: the first view on screen (every control that lies in the window
// drawn; goal under 150 ms) and the whole window drawn. Then a static page holding the same
// elements (the drawn document's own HTML) is timed in the same browser, from setting it to its
// frame on screen; the ratio of the two whole-window times is the draw ratio (goal <= 1.2).
// A time is taken after a frame: in a task queued from the frame callback, so the client's own
// frame callbacks and the frame's rendering have run; an urgent task (scheduler.postTask,
// user-blocking), so that none of the client's own tasks queued meanwhile runs first and is
// counted in. A control is in the first frame whose callbacks start after it (and every element
// holding it) joined the document; how many controls exist when the task runs says nothing,
// since the client's own tasks (its slices of out-of-sight drawing) may run between the frame
// and that task and add controls the frame did not show.
// A third page gives the floor of any drawing that shows what is in sight first: the same HTML
// set in two rounds, the elements lying in the window first (those out of sight left as
// comments), a frame, then the rest parsed at once and put in the comments' places, a frame.
// What the client takes beyond that floor is its own script (reading changes, keeping its
// controls, writing their markup); what the floor takes beyond the static page is the price of
// two rounds of rendering. Not a test; run it and read the figures.
//
//   LUMARA_BUILD_DIR=build node bench/load/draw_benchmark.mjs [runs]

import { launchBrowser } from "../../tests/browser/support/browser.mjs";
import { startServer } from "../../tests/browser/support/lumara_server.mjs";
import { BIG_WINDOW_PATH, CONTROLS, repositorySql } from "./big_window.mjs";

const RUNS = Number(process.argv[2] ?? 5);

// Installed before the page's own scripts: stamps when the first batch arrives, when each
// element joins the document, and every frame until the page is told to stop: when its frame
// callbacks start (what joined before is in that frame) and when it is done (a task queued
// from the frame callback, so after the frame's rendering). Once a frame is done with at least
// `controls` controls in the document it says so on the console: waiting for that costs the page
// nothing, where waiting with an evaluation would load the test driver's own script into the page
// while it draws (its first poll came 30-40 ms after the first batch): script the static page
// does not run, timed as the client's.
function timingProbe(controls) {
  const timing = { firstBatch: null, frames: [], batches: 0, stop: false, told: false };
  window.__drawTiming = timing;
  const joined = new WeakMap();
  new MutationObserver((records) => {
    const t = performance.now();
    for (const record of records) for (const node of record.addedNodes) joined.set(node, t);
  }).observe(document, { childList: true, subtree: true });
  // The controls that lie in the window now (or with all, every control), and when the last of
  // them joined (an element is there once it and every element holding it have joined).
  window.__inWindow = (e) => {
    const r = e.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && r.left < innerWidth && r.top < innerHeight && r.right > 0 && r.bottom > 0;
  };
  window.__joined = (all) => {
    let count = 0, last = 0;
    for (const e of document.querySelectorAll("[data-control]")) {
      if (!all && !window.__inWindow(e)) continue;
      count++;
      for (let at = e; at; at = at.parentNode) last = Math.max(last, joined.get(at) ?? 0);
    }
    return { count, last };
  };
  const watch = () => requestAnimationFrame(() => {
    const started = performance.now();
    scheduler.postTask(() => {
      timing.frames.push({ started, t: performance.now() });
      if (!timing.told && document.querySelectorAll("[data-control]").length >= controls) {
        timing.told = true;
        console.log("lumara-bench: drawn");
      }
      if (!timing.stop) watch();
    }, { priority: "user-blocking" });
  });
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
const browser = await launchBrowser();

// Runs work(arg) in a fresh page holding only the client's style sheet, where window.shown()
// resolves once the next frame is on screen; returns what work returns.
async function onStillPage(work, arg) {
  const still = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    await still.setContent(`<!doctype html><html><head><link rel="stylesheet" href="${server.origin}/styles.css">` +
      "</head><body></body></html>", { waitUntil: "load" });
    await still.evaluate(() => {
      window.shown = async () => {
        await new Promise((resolve) =>
          requestAnimationFrame(() => scheduler.postTask(resolve, { priority: "user-blocking" })));
        void document.body.offsetHeight;
      };
    });
    return await still.evaluate(work, arg);
  } finally {
    await still.close();
  }
}
try {
  const results = [];
  for (let run = 0; run < RUNS; run++) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.addInitScript(timingProbe, CONTROLS);
    const drawn = page.waitForEvent("console",
      { predicate: (message) => message.text() === "lumara-bench: drawn", timeout: 60000 });
    await page.goto(server.origin + BIG_WINDOW_PATH);
    await drawn;
    // The window's controls are more than its rows (a captioned box is three): wait until no
    // more join for three frames in a row.
    await page.evaluate(async () => {
      const count = () => document.querySelectorAll("[data-control]").length;
      const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      for (let same = 0, before = count(); same < 3;) {
        await frame();
        const now = count();
        same = now === before ? same + 1 : 0;
        before = now;
      }
    });
    // Every control is drawn; one more frame shows what was drawn last.
    const live = await page.evaluate(async () => {
      const t = window.__drawTiming;
      const { count: total, last: lastOfAll } = window.__joined(true);
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      t.stop = true;
      const { count: inWindow, last } = window.__joined(false);
      // The first frames that hold every control lying in the window, and every control.
      const firstView = t.frames.find((f) => f.started > last);
      const whole = t.frames.find((f) => f.started > lastOfAll);
      // The drawn HTML in two rounds: each outermost control lying out of the window taken out
      // of a copy and left there as a numbered comment.
      const root = document.getElementById("lumara-document");
      const copy = root.cloneNode(true);
      const copies = [...copy.querySelectorAll("[data-control]")];
      const outside = new Set([...root.querySelectorAll("[data-control]")]
        .flatMap((e, i) => (window.__inWindow(e) ? [] : [copies[i]])));
      const later = [];
      for (const e of copies) {
        let held = false;
        for (let at = e.parentElement; at && !held; at = at.parentElement) held = outside.has(at);
        if (!outside.has(e) || held) continue;
        later.push(e.outerHTML);
        e.replaceWith(document.createComment(`later ${later.length - 1}`));
      }
      return {
        firstViewMs: firstView.t - t.firstBatch, wholeMs: whole.t - t.firstBatch, batches: t.batches,
        controls: total, inWindow, frames: t.frames.length,
        html: root.outerHTML, firstRound: copy.outerHTML, later,
      };
    });
    await page.close();

    // The same elements as a static page: its HTML set at once, timed to its frame on screen;
    // then in two rounds, each to its frame.
    const staticMs = await onStillPage(async (html) => {
      const started = performance.now();
      document.body.innerHTML = html;
      await window.shown();
      return performance.now() - started;
    }, live.html);
    const twoRounds = await onStillPage(async ({ firstRound, later }) => {
      const started = performance.now();
      document.body.innerHTML = firstRound;
      await window.shown();
      const firstMs = performance.now() - started;
      const template = document.createElement("template");
      template.innerHTML = later.join("");
      const elements = [...template.content.children];
      const comments = document.createTreeWalker(document.body, NodeFilter.SHOW_COMMENT);
      const places = [];
      while (comments.nextNode()) places.push(comments.currentNode);
      for (const place of places) {
        const at = /^later (\d+)$/.exec(place.data);
        if (at) place.replaceWith(elements[Number(at[1])]);
      }
      await window.shown();
      return { firstMs, wholeMs: performance.now() - started };
    }, { firstRound: live.firstRound, later: live.later });
    results.push({ ...live, staticMs, twoRounds, html: undefined, firstRound: undefined, later: undefined });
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
    two_round_page: {
      first_view_ms: spread(results.map((r) => r.twoRounds.firstMs)),
      whole_ms: spread(results.map((r) => r.twoRounds.wholeMs)),
      to_static: spread(results.map((r) => r.twoRounds.wholeMs / r.staticMs)),
    },
    draw_ratio_to_two_round_page: spread(results.map((r) => r.wholeMs / r.twoRounds.wholeMs)),
    goals: { first_view_ms: 150, draw_ratio_to_static: 1.2 },
  }, null, 2));
} finally {
  await browser.close();
  await server.stop();
}
