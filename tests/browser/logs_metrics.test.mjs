// The web host's log and figures as an operator reads them: JSON lines with the time zone, one
// access line per request without its query, start and stop lines, latency histograms that
// count a page's opening and its tab switches.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { control, launchBrowser, openPage, waitForDrawnWindow } from "./support/browser.mjs";
import { eventually, startServer } from "./support/lumara_server.mjs";

const PASSWORD = "s3cret-in-the-address";
const TABBED = `10|1|demo|${PASSWORD}|oracle|demo|`;

let server;
let browser;

before(async () => {
  server = await startServer({ settings: '[log]\nformat = "json"\nlevel = "info"\n' });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function histogramCount(name) {
  const text = await (await fetch(`${server.origin}/metrics`)).text();
  const match = new RegExp(`^${name}_count (\\d+)$`, "m").exec(text);
  assert.ok(match, `${name} is in /metrics`);
  return Number(match[1]);
}

test("a page's opening and its tab switch are counted and logged without the login", async () => {
  const drawnBefore = await histogramCount("lumara_open_to_drawn_seconds");
  const page = await openPage(browser, `${server.origin}/form?p=${TABBED}`);
  const escaped = await openPage(browser, `${server.origin}/form%3F${TABBED}`);
  try {
    await waitForDrawnWindow(page);
    await waitForDrawnWindow(escaped);
    const switchesBefore = await histogramCount("lumara_tab_switch_seconds");
    await control(page, "SSTab1(0)").locator('[role="tab"]').nth(1).click();
    await eventually(async () => (await histogramCount("lumara_tab_switch_seconds")) > switchesBefore,
      { message: "a tab switch counted" });
    assert.ok((await histogramCount("lumara_open_to_drawn_seconds")) >= drawnBefore + 2);
    assert.ok((await histogramCount("lumara_database_wait_seconds")) > 0);
    const text = await (await fetch(`${server.origin}/metrics`)).text();
    assert.match(text, /^lumara_build_info\{version="[0-9.]+"\} 1$/m);
    assert.match(text, /^process_resident_memory_bytes \d+$/m);
    assert.match(text, /^process_open_fds \d+$/m);
    assert.match(text, /^process_threads \d+$/m);
  } finally {
    await page.close();
    await escaped.close();
  }

  const log = server.log();
  assert.ok(!log.includes(PASSWORD), "the login never reaches the log");
  const records = log.trimEnd().split("\n").map((line) => {
    assert.doesNotThrow(() => JSON.parse(line), `one JSON object a line: ${line}`);
    return JSON.parse(line);
  });
  for (const record of records) {
    assert.match(record.time, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$/, "time with its zone");
    assert.ok(["trace", "debug", "info", "warning", "error", "critical"].includes(record.level), record.level);
    assert.equal(record.command, "serve");
  }
  const messages = records.map((r) => r.message);
  assert.match(messages[0], /^started: version [0-9.]+, listening on 127\.0\.0\.1:\d+/);
  const pages = messages.filter((m) => /^access .* path=\/form$/.test(m));
  assert.equal(pages.length, 2, messages.join("\n"));
  assert.ok(pages.every((m) => /client=127\.0\.0\.1 method=GET status=200 bytes=\d+ ms=[0-9.]+ /.test(m)));
  assert.ok(messages.some((m) => /^access .* status=101 .* path=\/ws$/.test(m)), "the WebSocket upgrade");
});

test("the stop is logged", async () => {
  const copy = server;
  server = undefined;
  await copy.stop();
  const last = JSON.parse(copy.log().trimEnd().split("\n").at(-1));
  assert.equal(last.message, "stopped");
});
