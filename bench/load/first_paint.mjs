// First-paint benchmark of the document page on loopback: Chromium opens a demo window RUNS
// times and the page stamps the frame in which the window's main view first shows, counted
// from the start of the navigation. Cold runs use a fresh browser context (nothing cached);
// warm runs reload in the same context (the client's files answered 304). As a reference in
// the same run, the time to load a bare text page of the same server. Goal: under 150 ms.
// Bounded in runs and time; not a test.
//
//   LUMARA_BUILD_DIR=build node bench/load/first_paint.mjs [runs] [window]

import { launchBrowser } from "../../tests/browser/support/browser.mjs";
import { startServer } from "../../tests/browser/support/lumara_server.mjs";

const RUNS = Math.max(1, Math.min(200, Number(process.argv[2] ?? 20)));
const WINDOW = Number(process.argv[3] ?? 10);
const PATH = `/form?p=${WINDOW}|1|demo||oracle|demo|`;
const RUN_LIMIT_MS = 120000;
const GOAL_MS = 150;

// Installed before the page's own scripts: the frame in which the main view first shows (the
// end of that frame: a task queued from it), and
// on the way there when the client's socket is made (its module has run), opens, is welcomed
// and gets its first batch.
function paintProbe() {
  const steps = {};
  window.__steps = steps;
  const Native = window.WebSocket;
  window.WebSocket = class extends Native {
    constructor(...args) {
      super(...args);
      steps.socket ??= performance.now();
      this.addEventListener("open", () => { steps.open ??= performance.now(); });
      this.addEventListener("message", (event) => {
        const text = String(event.data);
        if (text.startsWith('{"type":"batch"')) steps.batch ??= performance.now();
        else if (text.length < 1000 && JSON.parse(text).type === "welcome") steps.welcome ??= performance.now();
      });
    }
  };
  const seen = () => {
    const view = document.querySelector('[data-control="Picture1(0)"]');
    return view && view.style.display !== "none";
  };
  // Whether the page is within a frame's callbacks (until a task queued from the first of
  // them runs, after the frame): a change made there is on screen with that frame.
  let inFrame = false;
  const frame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => frame((time) => {
    if (!inFrame) {
      inFrame = true;
      setTimeout(() => { inFrame = false; }, 0);
    }
    callback(time);
  });
  // Told on the console, which the benchmark hears without putting a script of its own into
  // the page while it loads.
  const stamp = () => setTimeout(() => {
    window.__firstPaint = performance.now();
    console.log("lumara-first-paint");
  }, 0);
  const watch = () => {
    const observer = new MutationObserver(() => {
      if (!seen()) return;
      observer.disconnect();
      if (inFrame) stamp();
      else frame(stamp);
    });
    observer.observe(document.documentElement, { subtree: true, childList: true, attributes: true });
  };
  if (document.documentElement) watch();
  else addEventListener("DOMContentLoaded", watch);
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

async function measure(page, url) {
  const requests = [];
  const onRequest = (request) => requests.push(request.url());
  page.on("request", onRequest);
  const painted = page.waitForEvent("console", { predicate: (m) => m.text() === "lumara-first-paint", timeout: 15000 });
  await page.goto(url, { waitUntil: "commit" });
  await painted;
  const { ms, steps } = await page.evaluate(() => {
    const navigation = performance.getEntriesByType("navigation")[0];
    const script = performance.getEntriesByType("resource").find((r) => r.name.endsWith("/main.js"));
    const style = performance.getEntriesByType("resource").find((r) => r.name.endsWith("/styles.css"));
    return {
      ms: window.__firstPaint,
      steps: {
        page: navigation.responseEnd, styles: style?.responseEnd, module: script?.responseEnd,
        ...window.__steps, painted: window.__firstPaint,
      },
    };
  });
  page.off("request", onRequest);
  return { ms, steps, requests: requests.length };
}

const server = await startServer();
const browser = await launchBrowser();
const deadline = Date.now() + RUN_LIMIT_MS;
const cold = [], warm = [], bare = [], coldSteps = [];
let coldRequests = 0, warmRequests = 0, notModified = 0;
try {
  const url = server.origin + PATH;
  // One run to warm the server (component loaded, SQLite file cached) before timing.
  {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(paintProbe);
    await measure(page, url);
    await context.close();
  }
  for (let i = 0; i < RUNS && Date.now() < deadline; i++) {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    const page = await context.newPage();
    await page.addInitScript(paintProbe);
    page.on("response", (response) => { if (response.status() === 304) notModified++; });
    const first = await measure(page, url);
    cold.push(first.ms);
    coldSteps.push(first.steps);
    coldRequests = first.requests;
    const again = await measure(page, url);
    warm.push(again.ms);
    warmRequests = again.requests;
    await page.goto(`${server.origin}/healthz`);
    bare.push(await page.evaluate(() => performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd));
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
}

const ms = (v) => v.toFixed(1).padStart(6);
const line = (name, values) => `${name.padEnd(28)} min ${ms(Math.min(...values))}  p50 ${ms(percentile(values, 50))}` +
  `  p95 ${ms(percentile(values, 95))}  max ${ms(Math.max(...values))} ms  (${values.length} runs)`;
console.log(`first paint of window ${WINDOW} at 800 x 600, loopback`);
console.log(line("cold (nothing cached)", cold) + `   ${coldRequests} requests`);
console.log(line("warm (reload, validators)", warm) + `   ${warmRequests} requests, ${notModified} answered 304 in all`);
console.log(line("reference: bare text page", bare));
console.log(`cold p50 / bare page p50: ${(percentile(cold, 50) / percentile(bare, 50)).toFixed(1)}`);
// Where a cold load's time goes: each step's p50, counted from the start of the navigation.
const STEPS = [["page", "the page's response"], ["styles", "the style sheet's response"],
  ["module", "the client module's response"], ["socket", "the module ran (socket made)"],
  ["open", "the socket open"], ["welcome", "the welcome (hello answered)"],
  ["batch", "the first batch"], ["painted", "the frame showing the window"]];
console.log("cold load, p50 of each step from the start of the navigation:");
for (const [key, what] of STEPS) {
  const values = coldSteps.map((s) => s[key]).filter((v) => typeof v === "number");
  if (values.length > 0) console.log(`  ${what.padEnd(32)} ${percentile(values, 50).toFixed(1).padStart(7)} ms`);
}
const worst = percentile(cold, 50);
console.log(worst < GOAL_MS ? `goal met: cold p50 under ${GOAL_MS} ms` : `GOAL MISSED: cold p50 ${worst.toFixed(1)} ms >= ${GOAL_MS} ms`);
