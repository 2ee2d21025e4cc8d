// Two Lumara hosts behind one nginx (deploy/nginx/lumara.conf), sharing one repository: each
// browser is routed to one host by its cookie, page and WebSocket alike. One host killed
// (SIGKILL): its pages reconnect, are sent to the other host, load themselves again and say
// the form was reopened; the pages already on the other host notice nothing. One host stopped
// (SIGTERM): while it drains, its browsers' new pages go to the other host and its own page
// keeps working.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { control, launchBrowser, waitForDrawnWindow } from "./support/browser.mjs";
import { eventually, readMetrics, startServer } from "./support/lumara_server.mjs";
import { startNginx } from "./support/nginx.mjs";

const ORDER = "/forms/form?p=20|0|demo||oracle|demo|";
const BEHIND_PROXY = '[web]\nbase_path = "/forms/"\ntrusted_proxies = ["127.0.0.1"]\nreconnect_grace_seconds = 30\n';
// Browsers opened until each host has at least this many pages (bounded by MAX_BROWSERS).
const PAGES_PER_HOST = 2;
const MAX_BROWSERS = 16;

let browser;
let hosts = [];
let nginx;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

// Two hosts sharing one repository behind a fresh nginx.
async function startHosts(settings = "") {
  hosts = [await startServer({ settings: BEHIND_PROXY + settings })];
  hosts.push(await startServer({ settings: BEHIND_PROXY + settings, repository: hosts[0].db }));
  nginx = await startNginx(hosts.map((h) => h.port));
}

async function stopHosts() {
  await nginx?.stop();
  // The first host's folder holds the shared repository: it goes last.
  for (const host of [...hosts].reverse()) await host.stop();
}

const openPages = async (host) => (await readMetrics(`${host.origin}/forms`)).lumara_open_pages;

// A page in a browser of its own (its own routing cookie); resolves with the page and the
// index of the host it landed on.
async function openOnSomeHost(n, context = null) {
  const before = await Promise.all(hosts.map(openPages));
  context ??= await browser.newContext({ ignoreHTTPSErrors: true, viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (error) => page.problems.push(error.message));
  await page.goto(nginx.origin + ORDER);
  await waitForDrawnWindow(page);
  const host = await eventually(async () => {
    const now = await Promise.all(hosts.map(openPages));
    const grown = now.findIndex((count, i) => count > before[i]);
    return grown >= 0 ? { index: grown } : null;
  }, { message: "the host the page landed on" });
  await control(page, "Text1(1)").fill(`typed on page ${n}`);
  // Marks the loaded page: a reload would lose it.
  await page.evaluate((mark) => { window.__mark = mark; }, n);
  return { page, context, n, host: host.index };
}

test("a killed host's pages reopen on the other host; the other host's pages notice nothing", async () => {
  await startHosts();
  const pages = [];
  try {
    for (let n = 0; n < MAX_BROWSERS; n++) {
      pages.push(await openOnSomeHost(n));
      const counts = hosts.map((_, i) => pages.filter((p) => p.host === i).length);
      if (counts.every((c) => c >= PAGES_PER_HOST)) break;
    }
    const onKilled = pages.filter((p) => p.host === 0);
    const onSurvivor = pages.filter((p) => p.host === 1);
    assert.ok(onKilled.length >= PAGES_PER_HOST && onSurvivor.length >= PAGES_PER_HOST,
      `the cookies spread the browsers over both hosts: ${pages.map((p) => p.host)}`);
    for (const { page, n } of onSurvivor) {
      await eventually(async () => (await readMetrics(`${hosts[1].origin}/forms`)).lumara_events_total >= onSurvivor.length,
        { message: `page ${n}'s text reached its document` });
    }
    const opened = (await readMetrics(`${hosts[1].origin}/forms`)).lumara_documents_opened_total;

    await hosts[0].kill();

    for (const { page } of onKilled) {
      await page.locator(".lumara-notice").getByText(/The form was reopened/).waitFor({ timeout: 30000 });
      await waitForDrawnWindow(page);
      assert.equal(await page.evaluate(() => window.__mark), undefined, "the page loaded itself again");
      assert.equal(page.url(), nginx.origin + ORDER);
    }
    assert.equal((await readMetrics(`${hosts[1].origin}/forms`)).lumara_documents_opened_total,
      opened + onKilled.length, "the killed host's pages have documents on the other host now");
    for (const { page, n } of onSurvivor) {
      assert.equal(await page.evaluate(() => window.__mark), n, `page ${n} was not reloaded`);
      assert.equal(await control(page, "Text1(1)").inputValue(), `typed on page ${n}`);
      assert.deepEqual(await page.locator(".lumara-notice").allTextContents(), []);
      assert.equal(await page.locator("#lumara-status").isVisible(), false);
    }
    // The reopened pages work on their new host.
    const { page } = onKilled[0];
    await control(page, "Text1(1)").fill("typed after the move");
    for (const { page: p } of pages) assert.deepEqual(p.problems, []);
  } finally {
    for (const { context } of pages) await context.close();
    await stopHosts();
  }
});

test("a draining host's browsers get their new pages from the other host; its own page keeps working", async () => {
  await startHosts("drain_seconds = 60\n");
  const pages = [];
  try {
    for (let n = 0; n < MAX_BROWSERS && !pages.some((p) => p.host === 1); n++) pages.push(await openOnSomeHost(n));
    const draining = pages.find((p) => p.host === 1);
    assert.ok(draining, `a browser routed to the second host: ${pages.map((p) => p.host)}`);
    const exited = hosts[1].terminate();
    await eventually(async () => (await fetch(`${hosts[1].origin}/readyz`)).status === 503, { message: "draining" });

    // The same browser (its cookie names the draining host) opens another page: nginx passes
    // over the 503 and the page lands on the other host.
    const opened = (await readMetrics(`${hosts[0].origin}/forms`)).lumara_documents_opened_total;
    const moved = await openOnSomeHost("moved", draining.context);
    assert.equal(moved.host, 0);
    assert.equal((await readMetrics(`${hosts[0].origin}/forms`)).lumara_documents_opened_total, opened + 1);

    // The draining host's own page still works, and once it goes the host exits.
    const events = (await readMetrics(`${hosts[1].origin}/forms`)).lumara_events_total;
    await control(draining.page, "Text1(1)").fill("typed while its host drains");
    await eventually(async () => (await readMetrics(`${hosts[1].origin}/forms`)).lumara_events_total > events,
      { message: "the event reached the draining host" });
    assert.equal(await draining.page.evaluate(() => window.__mark), draining.n, "not reloaded");
    await draining.page.close();
    assert.equal(await exited, 0);
    assert.match(hosts[1].log(), /drained after [\d.]+ s: closing 0 pages/);
    for (const { page: p } of [...pages, moved]) assert.deepEqual(p.problems, []);
  } finally {
    for (const { context } of pages) await context.close();
    await stopHosts();
  }
});
