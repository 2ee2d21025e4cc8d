// First-paint benchmark of the document page on loopback: Chromium opens a demo window RUNS
// times and the page stamps the frame in which the window's main view first shows, counted
// from the start of the navigation. Cold runs use a fresh browser context (nothing cached);
// warm runs reload in the same context (the client's files answered 304). As a reference in
// the same run, the time to load a bare text page of the same server. Goal: under 150 ms.
// Bounded in runs and time; not a test.
//
//   LUMARA_BUILD_DIR=build node bench/load/first_paint.mjs [runs] [window]

import { chromium } from "playwright-core";

import { startServer } from "../../tests/browser/support/lumara_server.mjs";

const RUNS = Math.max(1, Math.min(200, Number(process.argv[2] ?? 20)));
const WINDOW = Number(process.argv[3] ?? 10);
const PATH = `/form?p=${WINDOW}|1|demo||oracle|demo|`;
const RUN_LIMIT_MS = 120000;
const GOAL_MS = 150;

// Installed before the page's own scripts: the frame in which the main view first shows.
function paintProbe() {
  const seen = () => {
    const view = document.querySelector('[data-control="Picture1(0)"]');
    return view && view.style.display !== "none";
  };
  const watch = () => {
    const observer = new MutationObserver(() => {
      if (!seen()) return;
      observer.disconnect();
      requestAnimationFrame(() => setTimeout(() => { window.__firstPaint = performance.now(); }, 0));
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
  await page.goto(url);
  await page.waitForFunction(() => window.__firstPaint !== undefined, null, { timeout: 15000 });
  const ms = await page.evaluate(() => window.__firstPaint);
  page.off("request", onRequest);
  return { ms, requests: requests.length };
}

const server = await startServer();
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--disable-background-networking", "--disable-component-update", "--no-first-run", "--disable-gpu"],
});
const deadline = Date.now() + RUN_LIMIT_MS;
const cold = [], warm = [], bare = [];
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

const line = (name, values) => `${name.padEnd(28)} p50 ${percentile(values, 50).toFixed(1).padStart(6)} ms` +
  `   p95 ${percentile(values, 95).toFixed(1).padStart(6)} ms   (${values.length} runs)`;
console.log(`first paint of window ${WINDOW} at 800 x 600, loopback`);
console.log(line("cold (nothing cached)", cold) + `   ${coldRequests} requests`);
console.log(line("warm (reload, validators)", warm) + `   ${warmRequests} requests, ${notModified} answered 304 in all`);
console.log(line("reference: bare text page", bare));
console.log(`cold p50 / bare page p50: ${(percentile(cold, 50) / percentile(bare, 50)).toFixed(1)}`);
const worst = percentile(cold, 50);
console.log(worst < GOAL_MS ? `goal met: cold p50 under ${GOAL_MS} ms` : `GOAL MISSED: cold p50 ${worst.toFixed(1)} ms >= ${GOAL_MS} ms`);
