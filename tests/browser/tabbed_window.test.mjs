// The demo's tabbed customer window in a real browser: every control at the box the document
// gave it, the first tab's page drawn, another tab drawn on click, and the scroll bars moving
// the main view.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  control, launchBrowser, measureBoxes, screenshot, withWindow,
} from "./support/browser.mjs";
import { expectedBox, find, nameOf, shownControls } from "./support/dump.mjs";
import { startServer } from "./support/lumara_server.mjs";

const TABBED = "10|1|demo||oracle|demo|";
const TOLERANCE_PX = 0.05;

let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Waits until the page shows exactly the controls the dump shows.
async function waitForControls(page, dump) {
  const count = shownControls(dump).length;
  await page.waitForFunction((n) => [...document.querySelectorAll("[data-control]")]
    .filter((e) => e.style.display !== "none").length === n, count);
}

function assertBoxesMatch(boxes, dump) {
  const shown = shownControls(dump);
  const problems = [];
  for (const entry of shown) {
    const name = nameOf(entry);
    const box = boxes[name];
    if (!box) {
      problems.push(`${name} is not drawn`);
      continue;
    }
    const want = expectedBox(entry);
    for (const side of ["left", "top", "width", "height"]) {
      if (Math.abs(box[side] - want[side]) > TOLERANCE_PX) {
        problems.push(`${name} ${side}: drawn ${box[side]}, expected ${want[side]}`);
      }
    }
  }
  const expected = new Set(shown.map(nameOf));
  for (const name of Object.keys(boxes)) {
    if (!expected.has(name)) problems.push(`${name} is drawn but the document hides it`);
  }
  assert.deepEqual(problems, []);
}

const addresses = [
  { marker: "?p=", path: `/form?p=${TABBED}` },
  { marker: "%3F", path: `/form%3F${TABBED}` },
];

for (const { marker, path } of addresses) {
  test(`opened by "${marker}", the tabbed window draws every control at its box`, async () => {
    await withWindow(browser, server.origin + path, async (page) => {
      const address = server.origin + path;
      const dump = await server.render(address);
      assert.deepEqual(dump.message_boxes, []);
      await waitForControls(page, dump);
      assertBoxesMatch(await measureBoxes(page), dump);

      const tabs = control(page, "SSTab1(0)").locator('[role="tab"]');
      assert.equal(await tabs.count(), find(dump, "SSTab1(0)").props.Tabs);
      assert.equal(await tabs.nth(0).getAttribute("aria-selected"), "true");
      const firstPage = shownControls(dump).filter((c) => c.container === "Picture2(0)");
      assert.ok(firstPage.length > 5, "the first tab's window lies in the page container");
      // Stacking: the page container over the tab control over the main view, the scroll bar
      // in front of everything.
      const topmost = await page.evaluate(() => {
        const at = (name) => {
          const r = document.querySelector(`[data-control="${name}"]`).getBoundingClientRect();
          const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
          return hit?.closest("[data-control]")?.dataset.control;
        };
        const page = document.querySelector('[data-control="Picture2(0)"]').getBoundingClientRect();
        const inPage = document.elementFromPoint(page.left + 2, page.top + 2)?.closest("[data-control]");
        return { scrollBar: at("VScroll1"), pageCorner: inPage?.dataset.control };
      });
      assert.equal(topmost.scrollBar, "VScroll1");
      assert.equal(topmost.pageCorner, "Picture2(0)");
      await screenshot(page, `tabbed-window-${marker === "?p=" ? "query" : "escaped"}`);
      assert.deepEqual(page.problems, []);
    });
  });
}

test("clicking the second tab draws that tab's window in the page container", async () => {
  await withWindow(browser, `${server.origin}/form?p=${TABBED}`, async (page) => {
    const address = await page.evaluate(() => location.href);
    const first = await server.render(address);
    await waitForControls(page, first);
    const second = await server.render(address, ["tab SSTab1(0) 1"]);
    const before = new Set(shownControls(first).filter((c) => c.container === "Picture2(0)").map(nameOf));

    await control(page, "SSTab1(0)").locator('[role="tab"]').nth(1).click();
    await page.waitForFunction(() => document
      .querySelector('[data-control="SSTab1(0)"] [role="tab"]:nth-child(2)')
      ?.getAttribute("aria-selected") === "true");
    await waitForControls(page, second);
    assertBoxesMatch(await measureBoxes(page), second);

    const after = shownControls(second).filter((c) => c.container === "Picture2(0)");
    assert.ok(after.length > 3);
    const captions = after.map((c) => c.props.Caption).filter(Boolean);
    for (const caption of captions.slice(0, 3)) {
      await control(page, "Picture2(0)").getByText(caption, { exact: true }).first().waitFor();
    }
    assert.ok(after.some((c) => !before.has(nameOf(c)) || c.props.Caption !== find(first, nameOf(c))?.props.Caption),
      "the page shows another window than the first tab's");
    await screenshot(page, "tabbed-window-second-tab");
    assert.deepEqual(page.problems, []);
  });
});

test("each further tab draws its page at the document's boxes, and none shows a box", async () => {
  await withWindow(browser, `${server.origin}/form?p=${TABBED}`, async (page) => {
    const address = await page.evaluate(() => location.href);
    const tabs = control(page, "SSTab1(0)").locator('[role="tab"]');
    for (const tab of [2, 3, 4]) {
      const dump = await server.render(address, [`tab SSTab1(0) ${tab}`]);
      assert.deepEqual(dump.message_boxes, [], `tab ${tab}`);
      await tabs.nth(tab).click();
      await page.waitForFunction((n) => document
        .querySelectorAll('[data-control="SSTab1(0)"] [role="tab"]')[n]
        ?.getAttribute("aria-selected") === "true", tab);
      await waitForControls(page, dump);
      assertBoxesMatch(await measureBoxes(page), dump);
      assert.equal(await page.locator("dialog[open]").count(), 0, `tab ${tab} shows no box`);
    }
    await screenshot(page, "tabbed-window-history-tab");
    assert.deepEqual(page.problems, []);
  });
});

test("the vertical scroll bar moves the main view and what lies in it", async () => {
  await withWindow(browser, `${server.origin}/form?p=${TABBED}`, async (page) => {
    const address = await page.evaluate(() => location.href);
    const dump = await server.render(address);
    await waitForControls(page, dump);
    const bar = find(dump, "VScroll1").props;
    assert.ok(bar.Max > 0, "the demo window is higher than the page");

    const view = control(page, "Picture1(0)");
    const label = control(page, "Label1(2)");
    const labelBefore = await label.boundingBox();

    await control(page, "VScroll1").focus();
    await page.keyboard.press("PageDown");
    const moved = -bar.LargeChange / 15;
    await page.waitForFunction((top) => Math.abs(document
      .querySelector('[data-control="Picture1(0)"]').getBoundingClientRect().top - top) < 0.05, moved);
    const labelAfter = await label.boundingBox();
    assert.ok(Math.abs(labelAfter.y - labelBefore.y - moved) < 0.05, "controls move with the view");

    await control(page, "VScroll1").locator(".lumara-scroll-arrow").last().click();
    const further = moved - bar.SmallChange / 15;
    await page.waitForFunction((top) => Math.abs(document
      .querySelector('[data-control="Picture1(0)"]').getBoundingClientRect().top - top) < 0.05, further);

    const scrolled = await server.render(address, [`scroll VScroll1 ${bar.LargeChange + bar.SmallChange}`]);
    assertBoxesMatch(await measureBoxes(page), scrolled);
    assert.equal(await control(page, "VScroll1").getAttribute("aria-valuenow"),
      String(bar.LargeChange + bar.SmallChange));
    assert.ok(await view.isVisible());
    await screenshot(page, "tabbed-window-scrolled");
    assert.deepEqual(page.problems, []);
  });
});

test("every control has an ARIA role, and Tab moves through the fields in their order", async () => {
  await withWindow(browser, `${server.origin}/form?p=${TABBED}`, async (page) => {
    const dump = await server.render(`${server.origin}/form?p=${TABBED}`);
    await waitForControls(page, dump);
    const missing = await page.evaluate(() => {
      const implicit = (e) => ({ BUTTON: "button", INPUT: e.type === "checkbox" ? "checkbox" : e.type === "radio" ? "radio" : "textbox", TEXTAREA: "textbox" })[e.tagName];
      return [...document.querySelectorAll("[data-control]")]
        .filter((e) => !(e.getAttribute("role") || implicit(e) ||
          [...e.querySelectorAll("input, button")].some((c) => implicit(c) && !c.hasAttribute("aria-hidden"))))
        .map((e) => e.dataset.control);
    });
    assert.deepEqual(missing, []);

    await control(page, "Text1(1)").focus();
    const order = [];
    for (let i = 0; i < 3; i++) {
      await page.keyboard.press("Tab");
      order.push(await page.evaluate(() => document.activeElement.closest("[data-control]")?.dataset.control));
    }
    assert.deepEqual(order, ["Text1(2)", "Text1(3)", "Option1(1)"]);
  });
});
