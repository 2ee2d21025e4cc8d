// A short, bounded load run against the sanitizer build of the web host (address, undefined
// behaviour and leaks): pages open the tabbed demo window, switch tabs and close, a few at a
// time. The run fails on any sanitizer report, on an unclean exit, or when the build is missing.

import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { after, before, test } from "node:test";

import { control, launchBrowser, openPage, waitForDrawnWindow } from "./support/browser.mjs";
import { eventually, sourceDir } from "./support/lumara_server.mjs";

const run = promisify(execFile);
const asanDir = process.env.LUMARA_ASAN_BUILD_DIR ?? path.join(sourceDir, "build-asan");
const cli = path.join(asanDir, "bin", "lumara");
const TABBED = "/form?p=10|1|demo||oracle|demo|";
const PAGES = 20;
const AT_ONCE = 4;
const SANITIZER_REPORT = /ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: \w+Sanitizer/;

const env = {
  ...process.env,
  ODBCSYSINI: path.join(asanDir, "odbc"),
  ASAN_OPTIONS: "detect_leaks=1:abort_on_error=0:exitcode=23",
  LSAN_OPTIONS: `suppressions=${path.join(sourceDir, "scripts", "lsan.supp")}:print_suppressions=0`,
  UBSAN_OPTIONS: "print_stacktrace=1:halt_on_error=0",
};

let dir;
let child;
let origin;
let log = "";
let browser;

before(async () => {
  assert.ok(existsSync(cli), `the sanitizer build is missing (${cli}); the test command builds it`);
  dir = await mkdtemp(path.join(tmpdir(), "lumara-asan-load-"));
  const db = path.join(dir, "repository.db");
  await run(cli, ["repo", "init-demo", "--out", db], { env });
  const settings = path.join(dir, "lumara.toml");
  await writeFile(settings, ["[screen]", "dpi = 96", "[data_sources.demo]",
    `odbc = "Driver=SQLite3;Database=${db}"`].join("\n"));
  child = spawn(cli, ["serve", "--settings", settings, "--listen", "127.0.0.1:0"], {
    env, stdio: ["ignore", "pipe", "pipe"],
  });
  child.stderr.on("data", (chunk) => { log += chunk; });
  const port = await new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error(`the sanitizer build did not start:\n${log}`)), 60000);
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const match = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`the sanitizer build exited (${code}):\n${log}`));
    });
  });
  origin = `http://127.0.0.1:${port}`;
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (child && child.exitCode === null) child.kill("SIGKILL");
  if (dir) await rm(dir, { recursive: true, force: true });
});

async function metrics() {
  const text = await (await fetch(`${origin}/metrics`)).text();
  return Object.fromEntries([...text.matchAll(/^(lumara_\w+) (\S+)$/gm)].map((m) => [m[1], Number(m[2])]));
}

async function onePage() {
  const page = await openPage(browser, origin + TABBED);
  try {
    await waitForDrawnWindow(page);
    const tabs = control(page, "SSTab1(0)").locator('[role="tab"]');
    await tabs.first().waitFor();
    const count = await tabs.count();
    for (let tab = 1; tab <= Math.min(count - 1, 3); tab++) {
      await tabs.nth(tab).click();
      await page.waitForFunction((n) => document
        .querySelectorAll('[data-control="SSTab1(0)"] [role="tab"]')[n]
        ?.getAttribute("aria-selected") === "true", tab);
    }
    // A tab may point at a missing window: close whatever box it shows.
    for (const box of await page.locator("dialog[open]").all()) await box.getByRole("button", { name: "OK" }).click();
    return page.problems;
  } finally {
    await page.close();
  }
}

test(`${PAGES} pages against the sanitizer build leave no sanitizer report`, { timeout: 240000 }, async () => {
  const problems = [];
  for (let done = 0; done < PAGES; done += AT_ONCE) {
    const batch = Array.from({ length: Math.min(AT_ONCE, PAGES - done) }, onePage);
    for (const result of await Promise.all(batch)) problems.push(...result);
  }
  assert.deepEqual(problems, []);
  const m = await eventually(async () => {
    const now = await metrics();
    return now.lumara_open_documents === 0 && now;
  }, { timeoutMs: 30000, message: "every document to close" });
  assert.equal(m.lumara_documents_opened_total, PAGES);
  assert.equal(m.lumara_escaped_errors_total ?? 0, 0);

  const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), 30000);
  const { code, signal } = await exited;
  clearTimeout(timer);
  assert.doesNotMatch(log, SANITIZER_REPORT, log.slice(0, 4000));
  assert.deepEqual({ code, signal }, { code: 0, signal: null }, log.slice(-2000));
});
