// The page tells its document the client size once it has settled and only when it differs from
// what the document was last told; it takes the size from the browser's own layout and never
// reads layout itself (a read while a big window is being drawn lays the page out there and then).

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchBrowser } from "./support/browser.mjs";
import { openModulePage } from "./support/module_page.mjs";

let browser;
let page;

before(async () => {
  browser = await launchBrowser();
  page = await openModulePage(browser, { body: '<main id="root" style="position:fixed;inset:0"></main>' });
  await page.evaluate(async () => {
    const { ClientSize } = await import("lumara/client_size.js");
    const root = document.getElementById("root");
    window.layoutReads = [];
    for (const name of ["clientWidth", "clientHeight", "offsetWidth", "offsetHeight", "scrollWidth", "scrollHeight"]) {
      const getter = Object.getOwnPropertyDescriptor(Element.prototype, name) ??
        Object.getOwnPropertyDescriptor(HTMLElement.prototype, name);
      Object.defineProperty(root, name, { get() { window.layoutReads.push(name); return getter.get.call(this); } });
    }
    for (const name of ["getBoundingClientRect", "getClientRects"]) {
      const method = root[name];
      root[name] = function (...args) { window.layoutReads.push(name); return method.apply(this, args); };
    }
    window.reports = [];
    window.told = null;
    new ClientSize(root, {
      report: (width, height) => window.reports.push([width, height]),
      lastTold: () => window.told,
      settleMs: 300,
    });
  });
});

after(async () => {
  await browser?.close();
});

// Resizes the page through sizes one after another, then waits until the last size told is want.
async function resizeThrough(sizes, want) {
  for (const [width, height] of sizes) await page.setViewportSize({ width, height });
  await page.waitForFunction((want) => String(window.reports.at(-1)) === String(want), want);
}

test("the settled size is told when it differs from the last told one, without reading layout", async () => {
  await page.waitForFunction(() => window.reports.length >= 1);
  assert.deepEqual(await page.evaluate(() => window.reports), [[800, 600]], "the first size");

  // Quick resizes settle into one size (one that lasted a while under load may be told too).
  await page.evaluate(() => { window.told = { width: 800, height: 600 }; });
  await resizeThrough([[640, 480], [701, 499]], [701, 499]);

  // Back to the size last told: nothing to tell; the next new size is told.
  await page.evaluate(() => { window.told = { width: 701, height: 499 }; window.reports = []; });
  await resizeThrough([[800, 600], [701, 499], [900, 650]], [900, 650]);
  const since = await page.evaluate(() => window.reports);
  assert.ok(!since.some(([w, h]) => w === 701 && h === 499), `the told size told again: ${JSON.stringify(since)}`);

  assert.deepEqual(await page.evaluate(() => window.layoutReads), []);
});
