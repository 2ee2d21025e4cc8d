// The reports of the bulk commands read by Chromium itself: the JUnit XML of `lumara check` parses
// as XML and gives back every stored title as text, and the index.html of `lumara render --all`
// shows hostile titles as text without running them.

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, test } from "node:test";
import { promisify } from "node:util";

import { launchBrowser } from "./support/browser.mjs";
import { buildDir, cli } from "./support/lumara_server.mjs";

const run = promisify(execFile);
const env = { ...process.env, ODBCSYSINI: path.join(buildDir, "odbc"), CI: "1" };

// Stored titles as SQLite text: markup, both quotes, an ampersand, controls XML 1.0 cannot carry,
// and bytes that are no UTF-8; each with what the reports must give back as text.
const TITLES = [
  { id: 501, sql: `'<img src=x onerror="window.pwned=1">'`, text: '<img src=x onerror="window.pwned=1">' },
  { id: 502, sql: `'"''&amp;<b>&'`, text: `"'&amp;<b>&` },
  { id: 503, sql: `'bell' || char(7) || 'escape' || char(27) || '[31m'`, text: "bell\\x07escape\\x1b[31m" },
  { id: 504, sql: `cast(x'41ff42c3' as text)`, text: "A\uFFFDB\uFFFD" },
  { id: 505, sql: `'tab' || char(9) || 'line' || char(10) || 'end'`, text: "tab\tline\nend" },
];

let dir;
let browser;
let settings;

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "lumara-bulk-reports-"));
  const db = path.join(dir, "repository.db");
  await run(cli, ["repo", "init-demo", "--out", db], { env });
  // Each hostile window also has a row without its top edge, so that it fails with a box.
  const rows = TITLES.map(({ id, sql }) => `
    insert into table_window_db values (${id}, ${268437000 + id}, 0, 100, 0, 200, ${sql}, 'std');
    insert into table_control_db (control2window_db, type, top_c, bottom_c, left_c, right_c, title,
      name, vlink_name, intval4, objid) values (${268437000 + id}, 0, null, 30, 10, 110, 'Lost', '', '', 0, ${id});`);
  await run("sqlite3", ["-bail", db, rows.join("\n")]);
  settings = path.join(dir, "lumara.toml");
  await writeFile(settings, `[data_sources.demo]\nodbc = "Driver=SQLite3;Database=${db}"\n`);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (dir) await rm(dir, { recursive: true, force: true });
});

test("the JUnit report parses as XML and names every window with its stored title", async () => {
  const out = path.join(dir, "check.xml");
  await assert.rejects(run(cli, ["check", "--settings", settings, "--source", "demo", "--format", "junit",
    "--out", out], { env }), (error) => error.code === 1);
  const xml = await readFile(out, "utf8");
  const page = await browser.newPage();
  try {
    const parsed = await page.evaluate((text) => {
      const doc = new DOMParser().parseFromString(text, "application/xml");
      const error = doc.querySelector("parsererror");
      return {
        error: error?.textContent ?? null,
        cases: [...doc.querySelectorAll("testcase")].map((c) => ({
          name: c.getAttribute("name"), failure: c.querySelector("failure")?.getAttribute("message") ?? null,
        })),
      };
    }, xml);
    assert.equal(parsed.error, null);
    assert.equal(parsed.cases.length, 10 + TITLES.length);
    for (const { id, text } of TITLES) {
      const found = parsed.cases.find((c) => c.name === `id ${id} ${text}`);
      assert.ok(found, `window ${id}: ${JSON.stringify(parsed.cases.map((c) => c.name))}`);
      assert.equal(found.failure, "message box: Error Invalid use of Null");
    }
    assert.equal(parsed.cases.filter((c) => c.failure !== null).length, TITLES.length);
  } finally {
    await page.close();
  }
});

test("the index of the pictures shows every stored title as text and runs none", async () => {
  const out = path.join(dir, "pages");
  await run(cli, ["render", "--all", "--settings", settings, "--source", "demo", "--format", "html",
    "--out", out], { env });
  const page = await browser.newPage();
  try {
    await page.goto(pathToFileURL(path.join(out, "index.html")).href);
    const shown = await page.evaluate(() => ({
      pwned: window.pwned ?? null,
      images: document.images.length,
      titles: [...document.querySelectorAll("tbody tr")].map((row) => row.cells[2].textContent),
      links: [...document.querySelectorAll("tbody a")].map((a) => a.textContent),
    }));
    assert.equal(shown.pwned, null);
    assert.equal(shown.images, 0, "a title became an element");
    for (const { text } of TITLES) {
      assert.ok(shown.titles.includes(text), `${JSON.stringify(text)} in ${JSON.stringify(shown.titles)}`);
      assert.ok(shown.links.includes(text));
    }
  } finally {
    await page.close();
  }
});
