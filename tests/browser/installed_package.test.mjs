// The Debian package as an operator gets it: built with cpack, unpacked into a temporary root,
// and its binary run from there against the demo, with nothing of the source or build tree on
// its paths: it serves a page that Chromium draws, and renders a window headless.

import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";

import { launchBrowser, openPage, waitForDrawnWindow } from "./support/browser.mjs";
import { buildDir, eventually, sourceDir } from "./support/lumara_server.mjs";

const run = promisify(execFile);
let work;
let deb;
let root;
let lumara;
// The environment of a user of the package: no variable of the test run's that names a
// folder of ours.
const env = Object.fromEntries(Object.entries(process.env)
  .filter(([name]) => !/^(ODBCSYSINI|ODBCINI|LUMARA_)/.test(name)));

before(async () => {
  work = await mkdtemp(path.join(tmpdir(), "lumara-package-"));
  await run("cpack", ["-G", "DEB", "-B", path.join(work, "out"), "--config",
    path.join(buildDir, "CPackConfig.cmake")], { cwd: buildDir, maxBuffer: 16 * 1024 * 1024 });
  const debs = (await readdir(path.join(work, "out"))).filter((f) => f.endsWith(".deb"));
  assert.equal(debs.length, 1, `one package: ${debs}`);
  deb = path.join(work, "out", debs[0]);
  root = path.join(work, "root");
  await run("dpkg-deb", ["-x", deb, root]);
  lumara = path.join(root, "usr", "bin", "lumara");
});

after(async () => {
  if (work) await rm(work, { recursive: true, force: true });
});

test("the package holds the service, its settings and what the binary needs", async () => {
  const field = async (name) => (await run("dpkg-deb", ["-f", deb, name])).stdout.trim();
  assert.equal(await field("Package"), "lumara");
  const depends = await field("Depends");
  for (const needed of ["libsqliteodbc", "odbc-postgresql", "libodbc2", "libspdlog", "libtomlplusplus3"]) {
    assert.ok(depends.includes(needed), `Depends names ${needed}: ${depends}`);
  }
  const { stdout: control } = await run("dpkg-deb", ["-I", deb, "conffiles"]);
  assert.deepEqual(control.trim().split("\n"), ["/etc/lumara/lumara.toml", "/etc/lumara/lumara.env"]);

  const unit = await readFile(path.join(root, "lib/systemd/system/lumara.service"), "utf8");
  for (const line of ["User=lumara", "ProtectSystem=strict", "NoNewPrivileges=yes",
    "EnvironmentFile=/etc/lumara/lumara.env",
    "ExecStart=/usr/bin/lumara serve --settings /etc/lumara/lumara.toml"]) {
    assert.ok(unit.split("\n").includes(line), `the unit says ${line}`);
  }
  const { stdout: listing } = await run("dpkg-deb", ["-c", deb]);
  assert.match(listing, /^-rw------- root\/root .* \.\/etc\/lumara\/lumara\.env$/m, "the secrets are root's alone");
  for (const file of ["usr/lib/lumara/liblumara.so", "usr/share/lumara/web/index.html",
    "usr/share/lumara/odbc/odbcinst.ini", "usr/share/man/man1/lumara.1",
    "usr/share/doc/lumara/settings.md"]) {
    assert.ok(listing.includes(`./${file}\n`), `the package holds ${file}`);
  }
  // The installed settings are accepted as they come.
  const { stdout } = await run(lumara, ["check-settings", "--settings",
    path.join(root, "etc/lumara/lumara.toml")], { env, cwd: work });
  assert.match(stdout, /every key known/);
});

test("no path into the source or build tree is left in the binary or the component", async () => {
  for (const file of ["usr/bin/lumara", "usr/lib/lumara/liblumara.so"]) {
    const bytes = await readFile(path.join(root, file));
    assert.equal(bytes.indexOf(sourceDir), -1, `${file} names ${sourceDir}`);
    assert.equal(bytes.indexOf(buildDir), -1, `${file} names ${buildDir}`);
  }
  const { stdout } = await run(lumara, ["--help"], { env });
  for (const command of ["render", "serve", "check-settings", "register", "unregister", "repo"]) {
    assert.match(stdout, new RegExp(`^  ${command} `, "m"), `--help lists ${command}`);
  }
});

test("the unpacked binary renders and serves the demo", async () => {
  await run(lumara, ["repo", "init-demo", "--out", path.join(work, "demo.db")], { env, cwd: work });
  const settings = path.join(work, "lumara.toml");
  await writeFile(settings, [
    "[data_sources.demo]", 'odbc = "Driver=SQLite3;Database=demo.db"', "",
  ].join("\n"));
  const { stdout: dump } = await run(lumara, ["render", "--settings", settings, "--launch",
    "10|1|demo||oracle|demo|"], { env, cwd: work, maxBuffer: 64 * 1024 * 1024 });
  const names = JSON.parse(dump).controls.map((c) => c.name);
  assert.ok(names.includes("SSTab1"), "the tabbed window was read from the demo");

  const child = spawn(lumara, ["serve", "--settings", settings, "--listen", "127.0.0.1:0"],
    { env, cwd: work, stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  child.stderr.on("data", (chunk) => { log += chunk; });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  let browser;
  try {
    const port = await new Promise((resolve, reject) => {
      let out = "";
      child.stdout.on("data", (chunk) => {
        out += chunk;
        const match = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
        if (match) resolve(Number(match[1]));
      });
      child.once("exit", (code) => reject(new Error(`serve exited (${code}): ${log}`)));
    });
    const origin = `http://127.0.0.1:${port}`;
    assert.ok(log.includes(`client ${path.join(root, "usr/share/lumara/web")}`), log);
    await eventually(async () => (await fetch(`${origin}/readyz`)).status === 200,
      { message: "/readyz answers 200 once the demo repository answered" });
    browser = await launchBrowser();
    const page = await openPage(browser, `${origin}/form?p=10|1|demo||oracle|demo|`);
    await waitForDrawnWindow(page);
    await page.locator('[data-control="SSTab1(0)"]').waitFor();
    assert.deepEqual(page.problems, []);
  } finally {
    await browser?.close();
    child.kill("SIGTERM");
    await exited;
  }
});
