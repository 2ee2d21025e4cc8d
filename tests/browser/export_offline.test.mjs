// The exported drawing (`lumara render --format html|png`) reaches no network, whatever the
// rows hold: its own policy allows no connection, image, style or script from anywhere.

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import http from "node:http";
import { readFile, rm, stat, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { promisify } from "node:util";

import { launchBrowser, screenshot } from "./support/browser.mjs";
import { buildDir, cli, startServer } from "./support/lumara_server.mjs";

const run = promisify(execFile);
const odbcEnv = { ...process.env, ODBCSYSINI: path.join(buildDir, "odbc") };
const ORDER = "20|0|demo||oracle|demo|";

let listener;
let seen;
let server;
let browser;

before(async () => {
  seen = [];
  listener = http.createServer((request, response) => {
    seen.push(request.url);
    response.end("");
  });
  await new Promise((resolve) => listener.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${listener.address().port}`;
  // Titles and list values that would load something if they were ever read as markup or CSS.
  const hostile = [
    `<img src="${url}/caption.png">`,
    `<link rel="stylesheet" href="${url}/caption.css">`,
    `x" style="background:url(${url}/attribute.png)`,
    `<iframe src="${url}/frame"></iframe>`,
  ];
  server = await startServer({
    sql: `update table_control_db set title = '${hostile[0]}' where control2window_db = 268436320 and title = 'Order no.';
          update table_control_db set title = '${hostile[1]}' where control2window_db = 268436320 and type = 0 and title <> '${hostile[0]}';
          update table_control_db set name = '${hostile[2]}' where control2window_db = 268436320 and type <> 0;
          update table_value_item set value2 = '${hostile[3]}';`,
  });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  await new Promise((resolve) => listener?.close(resolve));
});

async function render(format, out) {
  try {
    await run(cli, ["render", "--settings", server.settingsPath, "--launch", ORDER, "--format", format,
      "--out", out], { env: odbcEnv, timeout: 90000 });
  } catch (error) {
    if (error.code !== 3) throw error;  // 3: a message box was shown, the drawing is still made
  }
}

test("a PNG of hostile rows is drawn without a single request", async () => {
  const out = path.join(path.dirname(server.db), "order.png");
  await render("png", out);
  assert.ok((await stat(out)).size > 1000, "the PNG was drawn");
  assert.deepEqual(seen, []);
});

test("the exported HTML blocks every load, even markup added to it by hand", async () => {
  const out = path.join(path.dirname(server.db), "order.html");
  await render("html", out);
  const url = `http://127.0.0.1:${listener.address().port}`;
  const html = await readFile(out, "utf8");
  assert.match(html, /<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'sha256-/);
  // What a renderer's mistake would let in: plain markup that loads from the network.
  await writeFile(out, html.replace("</body>", `<img src="${url}/added.png">
    <link rel="stylesheet" href="${url}/added.css"><iframe src="${url}/added-frame"></iframe></body>`));
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  const violations = [];
  page.on("console", (message) => { if (/Content Security Policy/.test(message.text())) violations.push(message.text()); });
  try {
    await page.goto(pathToFileURL(out).href);
    await page.waitForFunction(() => document.documentElement.dataset.drawn === "true");
    await page.getByText('<img src="', { exact: false }).first().waitFor();
    await screenshot(page, "export-offline");
    assert.ok(violations.length >= 3, `the policy blocked the added loads: ${violations.join("\n")}`);
  } finally {
    await page.close();
    await rm(out, { force: true });
  }
  assert.deepEqual(seen, []);
});
