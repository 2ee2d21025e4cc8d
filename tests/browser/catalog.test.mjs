// The catalogue of stored windows in Chromium: it lists the demo windows, searches them by
// title and id, sorts and pages them on the server, shows hostile titles as plain text, draws
// thumbnails and opens a window in a new page. Off unless the settings enable it.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchBrowser, openPage, screenshot, waitForDrawnWindow } from "./support/browser.mjs";
import { startServer } from "./support/lumara_server.mjs";

const HOSTILE = `<img src=x onerror="window.pwned=1">"&'`;
const GENERATED = 60;

// Sixty generated windows, so that the list has a second page, and one with a hostile title.
const EXTRA_ROWS = `
with recursive n(i) as (select 1 union all select i + 1 from n where i < ${GENERATED})
insert into table_window_db select 1000 + i, 268440000 + i, 0, 100, 0, 200,
  'Generated window ' || i, 'std' from n;
insert into table_window_db values (999, 268439999, 0, 120, 0, 240, '${HOSTILE.replaceAll("'", "''")}', 'std');
`;

let server;
let browser;

before(async () => {
  server = await startServer({
    sql: EXTRA_ROWS,
    settings: '[catalog]\nenabled = true\nsources = ["demo"]\nuser_name = "demo"\n',
  });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function openCatalog() {
  const page = await openPage(browser, `${server.origin}/catalog`);
  await page.waitForFunction(() => document.documentElement.dataset.loaded);
  return page;
}

// Types a search and waits for the list that answers it.
async function search(page, text) {
  const before = await page.evaluate(() => document.documentElement.dataset.loaded);
  await page.fill("#catalog-q", text);
  await page.press("#catalog-q", "Enter");
  await page.waitForFunction((b) => document.documentElement.dataset.loaded !== b, before);
}

const titles = (page) => page.$$eval("#catalog-rows .catalog-title", (cells) => cells.map((c) => c.textContent));

test("lists the demo windows with their sizes, controls, tabs and variants", async () => {
  const page = await openCatalog();
  assert.match(await page.textContent("#catalog-status"), new RegExp(`^${10 + GENERATED + 1} windows`));
  const shown = await titles(page);
  for (const title of ["Customer search", "Customer", "Order entry", "Customer - Address (international)"]) {
    assert.ok(shown.includes(title), `${title} is listed`);
  }
  const customer = await page.$$eval("#catalog-rows tr", (rows) => rows
    .map((r) => [...r.cells].map((c) => c.textContent))
    .find((cells) => cells[3] === "Customer"));
  // objid, title, size, control rows, tab pages, variants.
  assert.deepEqual(customer.slice(2, 8), ["268436310", "Customer", "780 × 780", "35", "5", "1"]);
  const address = await page.$$eval("#catalog-rows tr", (rows) => rows
    .map((r) => [...r.cells].map((c) => c.textContent))
    .find((cells) => cells[3] === "Customer - Address (international)"));
  assert.equal(address[7], "2 (rc 1)");
  assert.deepEqual(page.problems, []);
});

test("a stored title is shown as text, never run as markup", async () => {
  const page = await openCatalog();
  await search(page, "999");
  assert.deepEqual(await titles(page), [HOSTILE]);
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  assert.equal(await page.$$eval("#catalog-rows img[src='x']", (i) => i.length), 0);
});

test("searches by title and by id, sorts and pages on the server", async () => {
  const page = await openCatalog();
  await search(page, "ORDER");
  assert.deepEqual(await titles(page), ["Order entry"]);
  await search(page, "268436330");  // the objid
  assert.deepEqual(await titles(page), ["Customer (compact)"]);
  await search(page, "nothing like this");
  assert.deepEqual(await titles(page), []);
  assert.match(await page.textContent("#catalog-status"), /^0 of/);

  await search(page, "Generated");
  assert.equal((await titles(page)).length, 50);
  assert.equal(await page.textContent("#catalog-page"), "Page 1 of 2");
  let before = await page.evaluate(() => document.documentElement.dataset.loaded);
  await page.click("#catalog-next");
  await page.waitForFunction((b) => document.documentElement.dataset.loaded !== b, before);
  assert.equal((await titles(page)).length, GENERATED - 50);
  assert.equal(await page.isDisabled("#catalog-next"), true);

  before = await page.evaluate(() => document.documentElement.dataset.loaded);
  await page.click("th[data-sort='id'] button");  // id is the sort already: now descending
  await page.waitForFunction((b) => document.documentElement.dataset.loaded !== b, before);
  assert.equal((await titles(page))[0], `Generated window ${GENERATED}`);
  assert.equal(await page.getAttribute("th[data-sort='id']", "aria-sort"), "descending");
});

test("thumbnails are drawn and a window opens in a new page", async () => {
  const page = await openCatalog();
  await search(page, "Order entry");
  const thumbnail = page.locator("#catalog-rows img.catalog-thumbnail").first();
  await thumbnail.scrollIntoViewIfNeeded();
  await page.waitForFunction(() => {
    const img = document.querySelector("#catalog-rows img.catalog-thumbnail");
    return img && img.complete && img.naturalWidth > 0;
  }, null, { timeout: 30000 });
  const size = await thumbnail.evaluate((img) => [img.naturalWidth, img.naturalHeight]);
  assert.deepEqual(size, [200, 150]);  // a quarter of the 800 x 600 client area
  await screenshot(page, "catalog");

  const [opened] = await Promise.all([
    page.waitForEvent("popup"),
    page.click("#catalog-rows a:text('Open')"),
  ]);
  await waitForDrawnWindow(opened);
  assert.match(decodeURIComponent(opened.url()), /\/form\?p=268436320\|0\|demo\|\|oracle\|demo\|$/);
  await opened.waitForSelector("text=Order lines");
  assert.deepEqual(opened.problems ?? [], []);
});

test("the listing refuses what it cannot answer", async () => {
  const cases = [
    ["catalog/windows?source=elsewhere", 404],
    ["catalog/windows?sort=password", 400],
    ["catalog/windows?page=0", 400],
    ["catalog/windows?page=x", 400],
    ["catalog/windows?q=%zz", 400],
    ["catalog/windows?q=a&q=b", 400],
    ["catalog/thumbnail?source=demo&window=4242", 404],
    ["catalog/thumbnail?source=demo", 400],
  ];
  for (const [target, status] of cases) {
    const response = await fetch(`${server.origin}/${target}`);
    assert.equal(response.status, status, target);
  }
  const page = await fetch(`${server.origin}/catalog`);
  assert.match(page.headers.get("content-security-policy") ?? "", /script-src 'self'/);
});

test("the catalogue is off unless the settings enable it", async () => {
  const plain = await startServer();
  try {
    for (const target of ["catalog", "catalog/windows", "catalog/catalog.js"]) {
      assert.equal((await fetch(`${plain.origin}/${target}`)).status, 404, target);
    }
  } finally {
    await plain.stop();
  }
});
