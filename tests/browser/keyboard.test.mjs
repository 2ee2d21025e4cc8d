// The keyboard on the controls that hold a list of entries: the keys that step through a
// list, the tab strip's arrows and Home/End, and a combo box's drop-down list on Alt+Down.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { steppedIndex } from "../../web/list_keys.js";
import { control, launchBrowser, withWindow } from "./support/browser.mjs";
import { startServer } from "./support/lumara_server.mjs";

const TABBED = "/form?p=10|1|demo||oracle|demo|";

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

test("the list keys step, jump to the ends, wrap only when told and stop on an empty list", () => {
  const cases = [
    ["ArrowDown", 2, 5, {}, 3], ["ArrowUp", 2, 5, {}, 1], ["ArrowRight", 4, 5, {}, 4],
    ["ArrowDown", 4, 5, { wrap: true }, 0], ["ArrowLeft", 0, 5, { wrap: true }, 4],
    ["Home", 3, 5, {}, 0], ["End", 0, 5, {}, 4], ["PageDown", 1, 20, {}, 9], ["PageUp", 3, 20, {}, 0],
    ["ArrowDown", -1, 5, {}, 0], ["ArrowUp", -1, 5, {}, 4],  // nothing chosen yet
    ["ArrowDown", 0, 0, {}, null], ["Enter", 1, 5, {}, null], ["a", 1, 5, {}, null],
  ];
  for (const [key, current, count, options, want] of cases) {
    assert.equal(steppedIndex(key, current, count, options), want, `${key} from ${current} of ${count}`);
  }
});

function selectedTab(page) {
  return control(page, "SSTab1(0)").locator('[role="tab"][aria-selected="true"]').getAttribute("data-tab");
}

test("the tab strip takes the arrows, Home and End", async () => {
  await withWindow(browser, server.origin + TABBED, async (page) => {
    const tabs = control(page, "SSTab1(0)").locator('[role="tab"]');
    const last = String((await tabs.count()) - 1);
    await tabs.nth(0).focus();
    for (const [key, want] of [["ArrowRight", "1"], ["ArrowLeft", "0"], ["ArrowLeft", last], ["Home", "0"], ["End", last]]) {
      await page.keyboard.press(key);
      await page.waitForFunction(([w]) => document.querySelector(
        '[data-control="SSTab1(0)"] [role="tab"][aria-selected="true"]')?.dataset.tab === w, [want]);
      assert.equal(await selectedTab(page), want, key);
      assert.equal(await page.evaluate(() => document.activeElement.dataset.tab), want, `focus follows ${key}`);
    }
  });
});

test("Alt+Down opens a combo box's list, Escape and Alt+Up close it", async () => {
  await withWindow(browser, server.origin + TABBED, async (page) => {
    const input = control(page, "Combo1(1)").locator("input");
    const popup = control(page, "Combo1(1)").locator('[role="listbox"]');
    await input.focus();
    for (const [keys, expanded] of [[["Alt+ArrowDown"], "true"], [["Escape"], "false"],
      [["Alt+ArrowDown"], "true"], [["Alt+ArrowUp"], "false"], [["Alt+ArrowDown", "Tab"], "false"]]) {
      for (const key of keys) await page.keyboard.press(key);
      assert.equal(await input.getAttribute("aria-expanded"), expanded, keys.join(" "));
      assert.equal(await popup.isVisible(), expanded === "true", keys.join(" "));
    }
    assert.equal(await input.getAttribute("aria-controls"), await popup.getAttribute("id"));
    assert.deepEqual(page.problems, []);
  });
});
