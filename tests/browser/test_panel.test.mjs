// The test panel (/form with no launch string) and page scripts through window.tessaly.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  control, launchBrowser, openPage, screenshot, waitForDrawnWindow, waitForMessageBox,
} from "./support/browser.mjs";
import { startServer } from "./support/lumara_server.mjs";

const ORDER_WINDOW_OBJID = "268436320";

let server;
let browser;

before(async () => {
  server = await startServer({ testPanel: true });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test("the test panel draws the window whose number is typed, on Custom", async () => {
  const page = await openPage(browser, `${server.origin}/form`);
  try {
    const number = control(page, "Text1(0)");
    await number.waitFor();
    assert.equal(await number.inputValue(), "268436304");
    assert.equal(await control(page, "Command3").textContent(), "Custom");
    await screenshot(page, "test-panel");

    await number.fill("");
    await number.pressSequentially(ORDER_WINDOW_OBJID);
    await control(page, "Command3").click();
    await waitForDrawnWindow(page);
    await control(page, "DataGrid1(1)").waitFor();
    assert.equal(await control(page, "Command3").isVisible(), false, "the panel hides itself");
    const headers = await control(page, "DataGrid1(1)").locator('[role="columnheader"]').allTextContents();
    assert.ok(headers.length > 2, `the order grid shows its columns: ${headers}`);
    await screenshot(page, "order-window-from-test-panel");
    assert.deepEqual(page.problems, []);
  } finally {
    await page.close();
  }
});

test("page scripts call item and ItemCount and get their results, errors as rejections", async () => {
  const page = await openPage(browser, `${server.origin}/form`);
  try {
    await control(page, "Text1(0)").waitFor();
    const results = await page.evaluate(async () => ({
      count: await window.tessaly.ItemCount("1|0|u||oracle|srv|", "|"),
      fourth: await window.tessaly.item("1|0|u||oracle|srv|", 4, 4, "|"),
      range: await window.tessaly.item("a|b|c", 2, 3, "|"),
      failure: await window.tessaly.item("a|b", 40000, 1, "|").then(
        (value) => ({ resolved: value }), (error) => ({ rejected: error.message })),
    }));
    assert.equal(results.count, 7);
    assert.equal(results.fourth, "");
    assert.equal(results.range, "b|c");
    assert.ok(results.failure.rejected, `an impossible item number rejects: ${JSON.stringify(results.failure)}`);
  } finally {
    await page.close();
  }
});

test("a page script's view_form draws a window on the test panel's page", async () => {
  const page = await openPage(browser, `${server.origin}/form`);
  try {
    await control(page, "Text1(0)").waitFor();
    const result = await page.evaluate(() => window.tessaly.view_form(20, 0, "demo", "", "oracle", "demo", ""));
    assert.equal(result, 0);
    await waitForDrawnWindow(page);
    await control(page, "DataGrid1(1)").waitFor();
    assert.equal(await page.locator("dialog[open]").count(), 0);
  } finally {
    await page.close();
  }
});

test("a page script's view_form on a page that has drawn a window ends with one error box", async () => {
  const page = await openPage(browser, `${server.origin}/form?p=20|0|demo||oracle|demo|`);
  try {
    await waitForDrawnWindow(page);
    await control(page, "DataGrid1(1)").waitFor();
    const call = page.evaluate(() => window.tessaly.view_form(20, 0, "demo", "", "oracle", "demo", ""));
    const box = await waitForMessageBox(page);
    const text = await box.locator(".lumara-message-text").textContent();
    assert.match(text, /^Error .*loaded/i);
    assert.equal(await box.locator(".lumara-message-title").textContent(), "lumara");
    await screenshot(page, "already-loaded-error");
    await box.getByRole("button", { name: "OK" }).click();
    assert.equal(await call, 0, "view_form returns 0 after its box is closed");
    assert.equal(await page.locator("dialog[open]").count(), 0);
  } finally {
    await page.close();
  }
});
