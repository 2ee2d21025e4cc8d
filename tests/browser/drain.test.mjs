// A host told to stop drains: /readyz, page requests and new page connections get 503 (a
// balancer sends them elsewhere) while the pages it has go on working; it exits 0 as soon as
// the last page is gone, or after [web] drain_seconds closes the rest with 1001.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { control, launchBrowser, openWindow, recordCloseCodes } from "./support/browser.mjs";
import { eventually, startServer, upgradeStatus } from "./support/lumara_server.mjs";

const ORDER = "/form?p=20|0|demo||oracle|demo|";

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

const openOrder = (server) => openWindow(browser, server.origin + ORDER, { initScripts: [recordCloseCodes] });

const status = async (url) => (await fetch(url, { signal: AbortSignal.timeout(5000) })).status;

test("a draining host keeps its page, takes no new one, and exits once the page is gone", async () => {
  const server = await startServer({ settings: "[web]\ndrain_seconds = 120\n" });
  const page = await openOrder(server);
  let exited;
  try {
    assert.equal(await status(`${server.origin}/readyz`), 200);
    exited = server.terminate();
    await eventually(async () => (await status(`${server.origin}/readyz`)) === 503, { message: "/readyz says 503" });
    assert.equal(await status(server.origin + ORDER), 503, "no new page");
    assert.equal(await upgradeStatus(`ws://127.0.0.1:${server.port}/ws`, { origin: server.origin }), 503,
      "no new page connection");
    assert.equal(await status(`${server.origin}/healthz`), 200, "alive all the same");

    // The page it has still works.
    const before = (await server.metrics()).lumara_events_total ?? 0;
    await control(page, "Text1(1)").fill("typed while draining");
    await eventually(async () => (await server.metrics()).lumara_events_total > before, { message: "the event reached the document" });
    assert.deepEqual(await page.evaluate(() => window.__closeCodes), []);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.close();
  }
  const started = Date.now();
  assert.equal(await exited, 0);
  assert.ok(Date.now() - started < 20000, "gone with its last page, long before the drain time");
  assert.match(server.log(), /drained after [\d.]+ s: closing 0 pages/);
  assert.match(server.log(), /server stopped/);
  await server.stop();
});

test("after the drain time the pages left are closed with 1001 and the host exits 0", async () => {
  const server = await startServer({ settings: "[web]\ndrain_seconds = 1\n" });
  const page = await openOrder(server);
  try {
    assert.equal(await server.terminate(), 0);
    await page.waitForFunction(() => window.__closeCodes.includes(1001));
    assert.match(server.log(), /draining: 1 pages, for up to 1 s/);
    assert.match(server.log(), /drained after 1\.\d s: closing 1 pages/);
  } finally {
    await page.close();
    await server.stop();
  }
});
