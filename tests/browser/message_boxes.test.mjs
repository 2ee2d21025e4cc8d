// Modal message boxes: one at a time and in order, the page's "connecting" notice while the
// document waits for the database, and a page closed while a box is open freeing its document.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchBrowser, openPage, screenshot, waitForMessageBox } from "./support/browser.mjs";
import { eventually, startServer } from "./support/lumara_server.mjs";
import { startSilentDatabase } from "./support/silent_database.mjs";

const MISSING_WINDOW = "/form?p=999|0|demo||oracle|demo|";

let server;
let browser;
let silentDatabase;

before(async () => {
  silentDatabase = await startSilentDatabase();
  const port = silentDatabase.port;
  server = await startServer({
    settings: [
      "[data_sources.silent]",
      `odbc = "Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=${port};Database=repo"`,
    ].join("\n"),
  });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  await silentDatabase?.stop();
});

test('a missing window shows "Form not found", then "Error ", one box at a time', async () => {
  const page = await openPage(browser, server.origin + MISSING_WINDOW);
  try {
    const first = await waitForMessageBox(page);
    assert.equal(await first.locator(".lumara-message-text").textContent(), "Form not found");
    assert.equal(await page.locator("dialog[open]").count(), 1);
    // The document waits on the first box: the second has not even been shown yet.
    const waiting = await server.metrics();
    assert.equal(waiting.lumara_open_message_boxes, 1);
    await screenshot(page, "message-box-form-not-found");

    await first.getByRole("button", { name: "OK" }).click();
    await page.waitForFunction(() => {
      const text = document.querySelector("dialog[open] .lumara-message-text");
      return text && text.textContent.startsWith("Error");
    });
    const second = page.locator("dialog[open]");
    assert.equal(await second.count(), 1);
    assert.equal(await second.locator(".lumara-message-text").textContent(), "Error ");
    await page.keyboard.press("Enter");  // OK has the focus
    await page.locator("dialog[open]").waitFor({ state: "detached" });
    assert.deepEqual(page.problems, []);
  } finally {
    await page.close();
  }
});

test("while the database does not answer, the page says it is connecting", { timeout: 60000 }, async () => {
  const page = await openPage(browser, `${server.origin}/form?p=10|0|u||oracle|silent|`);
  try {
    const status = page.locator("#lumara-status");
    await status.getByText("Connecting to the database").waitFor();
    await screenshot(page, "connecting-to-database");
    // The connection time-out ends the wait with the document's error box.
    const box = await waitForMessageBox(page);
    assert.match(await box.locator(".lumara-message-text").textContent(), /^Error /);
    assert.equal(await status.isHidden(), true);
    await box.getByRole("button", { name: "OK" }).click();
  } finally {
    await page.close();
  }
});

test("closing a page while its message box is open frees the document", async () => {
  // The pages of the tests before have gone; their documents end on the host's workers.
  const before = await eventually(async () => {
    const m = await server.metrics();
    return m.lumara_open_documents === 0 && m;
  }, { message: "the earlier documents to go" });
  const page = await openPage(browser, server.origin + MISSING_WINDOW);
  await waitForMessageBox(page);
  const open = await server.metrics();
  assert.equal(open.lumara_open_documents, before.lumara_open_documents + 1);
  assert.equal(open.lumara_open_message_boxes, 1);

  await page.close();
  const freed = await eventually(async () => {
    const m = await server.metrics();
    return m.lumara_open_documents === before.lumara_open_documents && m.lumara_open_message_boxes === 0 && m;
  }, { message: "the document to go" });
  // The waiting call was unwound: its second box ("Error ") was never shown.
  assert.equal(freed.lumara_message_boxes_total, open.lumara_message_boxes_total);

  const again = await openPage(browser, server.origin + MISSING_WINDOW);
  try {
    await waitForMessageBox(again);
  } finally {
    await again.close();
  }
});
