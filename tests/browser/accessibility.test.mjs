// An accessibility scan (axe-core, WCAG 2.0/2.1 A and AA and best practice) of every demo
// window, every page of the tabbed window's tabs and a message box: no critical or serious
// violation. What remains (moderate, minor) is written to the test's diagnostics.

import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { after, before, test } from "node:test";

import { labelFor } from "../../web/accessible_names.js";
import { control, launchBrowser, openPage, waitForDrawnWindow, waitForMessageBox } from "./support/browser.mjs";
import { startServer } from "./support/lumara_server.mjs";

const require = createRequire(import.meta.url);
const TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"];

let server;
let browser;
let axeSource;

before(async () => {
  axeSource = await readFile(require.resolve("axe-core/axe.min.js"), "utf8");
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Runs axe in the page (evaluated through the debugging protocol, which the page's own
// content security policy does not govern) and returns its violations.
async function scan(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async (tags) => {
    const result = await window.axe.run(document, { runOnly: { type: "tag", values: tags } });
    const brief = (v, review) => ({
      id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(" ")).slice(0, 5),
      count: v.nodes.length, review,
    });
    // Checks axe could not decide (e.g. contrast over a gradient) are listed for review.
    return [...result.violations.map((v) => brief(v, false)), ...result.incomplete.map((v) => brief(v, true))];
  }, TAGS);
}

function assertNoSeriousViolation(t, what, violations) {
  const serious = violations.filter((v) => !v.review && (v.impact === "critical" || v.impact === "serious"));
  for (const v of violations) {
    t.diagnostic(`${what}: ${v.review ? "to review" : "violation"} ${v.impact} ${v.id} (${v.count}) ${v.nodes.join(", ")}`);
  }
  if (!violations.some((v) => !v.review)) t.diagnostic(`${what}: no violations`);
  assert.deepEqual(serious, [], what);
}

async function waitForTabPage(page, tab) {
  await page.waitForFunction((n) => {
    const selected = document.querySelector('[data-control="SSTab1(0)"] [role="tab"][aria-selected="true"]');
    return selected?.dataset.tab === String(n);
  }, tab);
  // The page's window is drawn once the page container shows controls of its own again.
  await page.waitForFunction(() => [...document.querySelectorAll('[data-control="Picture2(0)"] [data-control]')]
    .some((e) => e.style.display !== "none"));
}

for (const window of [1, 10, 20, 30]) {
  test(`window ${window} has no critical or serious accessibility violation`, async (t) => {
    const page = await openPage(browser, `${server.origin}/form?p=${window}|1|demo||oracle|demo|`);
    try {
      await waitForDrawnWindow(page);
      await page.waitForLoadState("networkidle");
      assertNoSeriousViolation(t, `window ${window}`, await scan(page));
      if (window === 10) {
        for (const tab of [1, 2, 3]) {
          await control(page, "SSTab1(0)").locator(`[role="tab"][data-tab="${tab}"]`).click();
          await waitForTabPage(page, tab);
          assertNoSeriousViolation(t, `window 10, tab ${tab}`, await scan(page));
        }
      }
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });
}

// Stored boxes in twips: [left, top, width, height]. The rows 1200 twips apart are where the
// look-up's bands meet, so each case has boxes on both sides of one.
const at = (name, left, top, width, height) => ({ name, props: { Left: left, Top: top, Width: width, Height: height } });

test("an input is named by the nearest label to its left on its rows, else the nearest above it", () => {
  const input = at("input", 1500, 1150, 1500, 255);
  const cases = [
    ["left on the same rows, across a band edge", [at("left", 200, 1250, 1200, 150)], [], "left"],
    ["the nearer of two to the left", [at("far", 0, 1150, 600, 255), at("near", 700, 1150, 700, 255)], [], "near"],
    ["equal gaps: the first given, from either band", [at("first", 300, 1250, 1200, 150), at("second", 300, 1000, 1200, 190)], [], "first"],
    ["above, in the band before", [at("above", 1500, 800, 1200, 255)], [], "above"],
    ["an input between hides the label to the left", [at("left", 200, 1150, 600, 255)], [at("between", 900, 1150, 500, 255)], null],
    ["too far above", [at("above", 1500, 100, 1200, 255)], [], null],
    ["above but right of the input", [at("above", 3100, 800, 1200, 255)], [], null],
  ];
  for (const [what, labels, others, want] of cases) {
    assert.equal(labelFor(input, labels, [input, ...others])?.name ?? null, want, what);
  }
});

test("a message box has no critical or serious accessibility violation", async (t) => {
  const page = await openPage(browser, `${server.origin}/form?p=999|0|demo||oracle|demo|`);
  try {
    const box = await waitForMessageBox(page);
    assertNoSeriousViolation(t, "message box", await scan(page));
    assert.equal(await box.locator("button").evaluate((b) => b === document.activeElement), true);
  } finally {
    await page.close();
  }
});
