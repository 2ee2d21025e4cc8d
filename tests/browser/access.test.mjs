// Who may open a document, in a real browser: another site framing a launch address gets
// nothing, every auth mode lets in whom it should and refuses the rest with a status and a
// reason, launch tickets open once and only while valid, the test panel is off unless enabled,
// and the page runs under its Content-Security-Policy without a violation.

import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import http from "node:http";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";

import WebSocket from "ws";

import { launchBrowser, screenshot, waitForDrawnWindow } from "./support/browser.mjs";
import { buildDir, cli, eventually, pageHello, startServer } from "./support/lumara_server.mjs";

const run = promisify(execFile);
const odbcEnv = { ...process.env, ODBCSYSINI: `${buildDir}/odbc` };
const ORDER = "20|0|demo||oracle|demo|";
const SECRET_LAUNCH = "20|0|demo|Ticket-Secret-42|oracle|demo|";
const KEY = "8f".repeat(32);

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

// A second loopback server on another port: the attacker's site.
async function startOtherSite(html) {
  const requests = [];
  const site = http.createServer((request, response) => {
    requests.push(request.url);
    response.setHeader("content-type", "text/html");
    response.end(html);
  });
  await new Promise((resolve) => site.listen(0, "127.0.0.1", resolve));
  return {
    origin: `http://127.0.0.1:${site.address().port}`,
    requests,
    close: () => new Promise((resolve) => site.close(resolve)),
  };
}

// Opens a socket straight to the server and says hello; resolves with what came back first
// (the welcome, a refusal, or the upgrade's refusal status).
function helloOutcome(server, hello, { origin = server.origin, headers = {} } = {}) {
  return new Promise((resolve) => {
    const socket = new WebSocket(`ws://127.0.0.1:${server.port}/ws`, { origin, headers });
    socket.on("unexpected-response", (request, response) => {
      let body = "";
      response.on("data", (chunk) => { body += chunk; });
      response.on("end", () => resolve({ status: response.statusCode, body: body.trim() }));
    });
    socket.on("open", () => socket.send(JSON.stringify(hello)));
    socket.on("message", (data) => {
      const message = JSON.parse(String(data));
      if (message.type === "welcome" || message.type === "refused") {
        socket.close();
        resolve(message);
      }
    });
    socket.on("error", () => {});
  });
}

// A page that records every Content-Security-Policy violation it meets.
async function watchedPage(options = {}) {
  const page = await browser.newPage({ viewport: { width: 800, height: 600 }, ...options });
  page.problems = [];
  page.on("pageerror", (error) => page.problems.push(error.message));
  await page.addInitScript(() => {
    window.lumaraViolations = [];
    document.addEventListener("securitypolicyviolation", (event) => {
      window.lumaraViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  return page;
}

describe("auth none (loopback)", () => {
  let server;
  before(async () => { server = await startServer(); });
  after(async () => { await server?.stop(); });

  test("every response carries the headers; the page runs under its policy", async () => {
    for (const path of [`/form?p=${ORDER}`, "/main.js", "/healthz", "/nothing-here"]) {
      const response = await fetch(server.origin + path);
      const policy = response.headers.get("content-security-policy");
      assert.match(policy, /default-src 'none'/, path);
      assert.match(policy, /frame-ancestors 'none'/, path);
      assert.match(policy, /base-uri 'none'/, path);
      assert.match(policy, /script-src 'self'[;\s]/, path);
      assert.match(policy, /connect-src 'self'/, path);
      assert.equal(response.headers.get("x-frame-options"), "DENY", path);
      assert.equal(response.headers.get("referrer-policy"), "no-referrer", path);
    }
    assert.equal((await fetch(`${server.origin}/form?p=${ORDER}`)).headers.get("cache-control"), "no-store");

    const page = await watchedPage();
    try {
      await page.goto(`${server.origin}/form?p=${ORDER}`);
      await waitForDrawnWindow(page);
      assert.deepEqual(await page.evaluate(() => window.lumaraViolations), []);
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });

  test("a page of another origin framing a launch address gets no document", async () => {
    const launch = `${server.origin}/form?p=${ORDER}`;
    const other = await startOtherSite(`<!doctype html><title>elsewhere</title>
      <iframe id="victim" src="${launch}" width="800" height="600"></iframe>`);
    const before = await server.metrics();
    const page = await browser.newPage();
    try {
      const refused = page.waitForEvent("console", (m) => /frame-ancestors|X-Frame-Options/i.test(m.text()));
      await page.goto(other.origin);
      await refused;
      await screenshot(page, "framed-launch-address-refused");
      const frame = page.frames().find((f) => f !== page.mainFrame());
      assert.ok(!frame || !frame.url().startsWith(server.origin), "the frame shows no page of the server");
      // The page token cannot be had from another origin, and without it no socket opens one.
      const hello = { type: "hello", address: launch, width: 800, height: 600 };
      assert.deepEqual(await helloOutcome(server, hello),
        { type: "refused", reason: "This page may not open a document; reload it", reload: true });
      assert.equal((await helloOutcome(server, { ...hello, token: "x".repeat(43) })).type, "refused");
      const after = await server.metrics();
      assert.equal(after.lumara_documents_opened_total, before.lumara_documents_opened_total);
    } finally {
      await page.close();
      await other.close();
    }
  });

  test("a page token opens only the address it was issued for", async () => {
    const hello = await pageHello(server.origin, `/form?p=${ORDER}`);
    const other = { ...hello, address: `${server.origin}/form?p=10|1|demo||oracle|demo|` };
    assert.equal((await helloOutcome(server, other)).type, "refused");
    assert.equal((await helloOutcome(server, hello)).type, "welcome");
    // A page lives on: its token opens its document again (a reload of the socket).
    assert.equal((await helloOutcome(server, hello)).type, "welcome");
  });

  test("the test panel is off unless enabled: a help page, and no socket opens it", async () => {
    const response = await fetch(`${server.origin}/form`);
    const html = await response.text();
    assert.equal(response.status, 200);
    assert.match(html, /The test panel is not enabled on this server/);
    assert.doesNotMatch(html, /lumara-page-token/);
    const page = await watchedPage();
    try {
      await page.goto(`${server.origin}/form?`);
      await page.getByText("This address opens no form").waitFor();
      assert.equal(await page.locator('[data-control="Text1(0)"]').count(), 0);
      await screenshot(page, "test-panel-off-help-page");
      assert.deepEqual(await page.evaluate(() => window.lumaraViolations), []);
    } finally {
      await page.close();
    }
    // A token of a launch page quoted with the panel's address is refused.
    const hello = await pageHello(server.origin, `/form?p=${ORDER}`);
    assert.equal((await helloOutcome(server, { ...hello, address: `${server.origin}/form` })).type, "refused");
  });
});

describe("auth proxy", () => {
  let trusting;  // trusts 127.0.0.1: the tests play the proxy
  let distrusting;  // trusts only 10.0.0.0/8: a request from here is no proxy's
  before(async () => {
    trusting = await startServer({
      settings: '[web]\nauth = "proxy"\ntrusted_proxies = ["10.0.0.0/8", "127.0.0.1"]\nmetrics_listen = "127.0.0.1:0"\n',
    });
    distrusting = await startServer({
      settings: '[web]\nauth = "proxy"\ntrusted_proxies = ["10.0.0.0/8", "::1"]\nmetrics_listen = "127.0.0.1:0"\n',
    });
  });
  after(async () => {
    await trusting?.stop();
    await distrusting?.stop();
  });

  test("the user the proxy names opens a document, and the log names the user", async () => {
    const page = await watchedPage({ extraHTTPHeaders: { "X-Forwarded-User": "ann.example" } });
    try {
      await page.goto(`${trusting.origin}/form?p=${ORDER}`);
      await waitForDrawnWindow(page);
      assert.deepEqual(await page.evaluate(() => window.lumaraViolations), []);
    } finally {
      await page.close();
    }
    await eventually(() => /document opened .*user="ann\.example"/.test(trusting.log()), { message: "the user in the log" });
  });

  test("without a user, or from an address that is no trusted proxy, nothing opens", async () => {
    const cases = [
      { server: () => trusting, headers: {}, status: 401, reason: "Unauthorized: the proxy named no valid user" },
      { server: () => trusting, headers: { "X-Forwarded-User": "" }, status: 401, reason: "Unauthorized: the proxy named no valid user" },
      { server: () => distrusting, headers: { "X-Forwarded-User": "ann.example" }, status: 403, reason: "Forbidden: this server is reached only through its proxy" },
    ];
    for (const c of cases) {
      const server = c.server();
      const response = await fetch(`${server.origin}/form?p=${ORDER}`, { headers: c.headers });
      assert.equal(response.status, c.status, c.reason);
      assert.equal((await response.text()).trim(), c.reason);
      assert.equal(response.headers.get("x-frame-options"), "DENY");
      // The socket's upgrade is checked the same way.
      const outcome = await helloOutcome(server, { type: "hello", address: `${server.origin}/form?p=${ORDER}`, width: 1, height: 1 },
        { headers: c.headers });
      assert.deepEqual(outcome, { status: c.status, body: c.reason });
      // /metrics sits apart, so the main port does not answer it.
      assert.equal((await fetch(`${server.origin}/metrics`, { headers: c.headers })).status, 404);
    }
    const page = await watchedPage();
    try {
      const response = await page.goto(`${distrusting.origin}/form?p=${ORDER}`);
      assert.equal(response.status(), 403);
      await screenshot(page, "proxy-refused-address");
    } finally {
      await page.close();
    }
    assert.equal((await distrusting.metrics()).lumara_documents_opened_total, 0);
    assert.equal((await fetch(`${distrusting.origin}/healthz`)).status, 200, "/healthz stays open");
  });

  test("a token issued to one user does not open a document for another", async () => {
    const hello = await pageHello(trusting.origin, `/form?p=${ORDER}`, { headers: { "X-Forwarded-User": "ann" } });
    assert.equal((await helloOutcome(trusting, hello, { headers: { "X-Forwarded-User": "bob" } })).type, "refused");
    assert.equal((await helloOutcome(trusting, hello, { headers: { "X-Forwarded-User": "ann" } })).type, "welcome");
  });
});

describe("auth ticket", () => {
  let server;
  const env = { LUMARA_TEST_TICKET_KEY: KEY };
  before(async () => {
    server = await startServer({
      env,
      settings: '[web]\nauth = "ticket"\nticket_key_env = "LUMARA_TEST_TICKET_KEY"\ntrusted_proxies = ["127.0.0.1"]\n',
    });
  });
  after(async () => { await server?.stop(); });

  async function ticket(launch, ttl = "5m") {
    const { stdout } = await run(cli, ["ticket", "--settings", server.settingsPath, "--launch", launch, "--ttl", ttl],
      { env: { ...odbcEnv, ...env } });
    const address = stdout.trim();
    assert.match(address, /^\/form\?t=[A-Za-z0-9_-]+$/);
    return address;
  }

  test("a valid ticket opens its window once; the password is in no address, page or log", async () => {
    const address = await ticket(SECRET_LAUNCH);
    const page = await watchedPage();
    const seen = [];
    page.on("request", (request) => seen.push(request.url(), JSON.stringify(request.headers())));
    page.on("websocket", (ws) => ws.on("framesent", (frame) => seen.push(String(frame.payload))));
    try {
      await page.goto(server.origin + address);
      await waitForDrawnWindow(page);
      assert.deepEqual(await page.evaluate(() => window.lumaraViolations), []);
      seen.push(page.url(), await page.content(), await page.evaluate(() => document.referrer));
      // Used: a reload of the same address is refused.
      const again = await page.goto(server.origin + address);
      assert.equal(again.status(), 403);
      assert.equal((await again.text()).trim(), "Forbidden: the launch ticket was already used");
      await screenshot(page, "ticket-replayed");
    } finally {
      await page.close();
    }
    for (const text of [...seen, server.log()]) assert.doesNotMatch(text, /Ticket-Secret-42/);
  });

  test("expired, forged and bare launch addresses are refused", async () => {
    const short = await ticket(ORDER, "1s");
    const made = Date.now();
    const genuine = await ticket(ORDER);
    const body = genuine.slice("/form?t=".length);
    const flipped = body.slice(0, 20) + (body[20] === "A" ? "B" : "A") + body.slice(21);
    const cases = [
      { path: `/form?t=${flipped}`, reason: "Forbidden: the launch ticket is not valid" },
      { path: "/form?t=not-a-ticket", reason: "Forbidden: the launch ticket is not valid" },
      { path: `/form?p=${ORDER}`, reason: "Forbidden: documents open here only from a launch ticket" },
      { path: `/form%3F${ORDER}`, reason: "Forbidden: documents open here only from a launch ticket" },
    ];
    // A ticket of another key is no ticket here either.
    const { stdout } = await run(cli, ["ticket", "--settings", server.settingsPath, "--launch", ORDER],
      { env: { ...odbcEnv, LUMARA_TEST_TICKET_KEY: "17".repeat(32) } });
    cases.push({ path: stdout.trim(), reason: "Forbidden: the launch ticket is not valid" });
    // The short ticket's second has passed once the clock has moved past it.
    await eventually(() => Date.now() > made + 1100, { message: "the short ticket to expire" });
    cases.push({ path: short, reason: "Forbidden: the launch ticket has expired" });
    for (const c of cases) {
      const response = await fetch(server.origin + c.path);
      assert.equal(response.status, 403, c.path);
      assert.equal((await response.text()).trim(), c.reason, c.path);
    }
    // The genuine one was never touched by the refusals above.
    assert.equal((await fetch(server.origin + genuine)).status, 200);
  });

  test("POST /launch gives a ticket to the proxy's user from an allowed origin only", async () => {
    const post = (headers, body = ORDER) => fetch(`${server.origin}/launch`, { method: "POST", headers, body });
    const user = { "X-Forwarded-User": "ann" };
    const cases = [
      { headers: { Origin: server.origin }, status: 403, reason: "Forbidden: launch tickets are given only to users the proxy authenticated" },
      { headers: user, status: 403, reason: "Forbidden: origin not allowed" },
      { headers: { ...user, Origin: "http://evil.example" }, status: 403, reason: "Forbidden: origin not allowed" },
    ];
    for (const c of cases) {
      const response = await post(c.headers);
      assert.equal(response.status, c.status, c.reason);
      assert.equal((await response.text()).trim(), c.reason);
    }
    assert.equal((await post({ ...user, Origin: server.origin }, "")).status, 400);
    assert.equal((await fetch(`${server.origin}/launch`)).status, 405);

    const response = await post({ ...user, Origin: server.origin }, SECRET_LAUNCH);
    assert.equal(response.status, 200);
    assert.equal(response.headers.get("cache-control"), "no-store");
    const address = (await response.text()).trim();
    assert.match(address, /^\/form\?t=[A-Za-z0-9_-]+$/);
    const page = await watchedPage({ extraHTTPHeaders: user });
    try {
      await page.goto(server.origin + address);
      await waitForDrawnWindow(page);
    } finally {
      await page.close();
    }
    assert.doesNotMatch(server.log(), /Ticket-Secret-42/);
  });
});

describe("start-up refusals", () => {
  // Runs `lumara serve` with settings that must not serve; resolves with its exit and stderr.
  async function refusedStart(settings, env = {}) {
    const dir = await import("node:fs/promises").then((fs) => fs.mkdtemp(`${process.env.TMPDIR ?? "/tmp"}/lumara-start-`));
    const file = `${dir}/lumara.toml`;
    await import("node:fs/promises").then((fs) => fs.writeFile(file, settings));
    const child = spawn(cli, ["serve", "--settings", file], { env: { ...odbcEnv, ...env }, stdio: ["ignore", "pipe", "pipe"] });
    let err = "";
    child.stderr.on("data", (chunk) => { err += chunk; });
    const timer = setTimeout(() => child.kill("SIGKILL"), 10000);
    const code = await new Promise((resolve) => child.on("exit", resolve));
    clearTimeout(timer);
    await import("node:fs/promises").then((fs) => fs.rm(dir, { recursive: true, force: true }));
    return { code, err: err.replace(/\\"/g, '"') };  // the log escapes quotes
  }

  test("settings that would let anyone in, or lack what their mode needs, do not start", async () => {
    const cases = [
      { settings: '[web]\nlisten = "0.0.0.0:0"\n', says: /auth = "none" lets anyone who reaches 0\.0\.0\.0 open documents/ },
      { settings: '[web]\nlisten = "[::]:0"\nauth = "none"\n', says: /allow_anonymous = true/ },
      { settings: '[web]\nlisten = "127.0.0.1:0"\nauth = "ticket"\n', says: /auth = "ticket" needs a key/ },
      { settings: '[web]\nlisten = "127.0.0.1:0"\nauth = "ticket"\nticket_key_env = "LUMARA_NO_SUCH_VARIABLE"\n', says: /needs a key/ },
      { settings: '[web]\nlisten = "127.0.0.1:0"\nauth = "proxy"\n', says: /needs \[web\] trusted_proxies/ },
      { settings: '[web]\nlisten = "127.0.0.1:0"\nauth = "proxy"\ntrusted_proxies = ["proxy.example"]\n', says: /trusted_proxies: not an address or CIDR block: "proxy.example"/ },
      { settings: '[web]\nticket_key = "secret-but-short"\n', says: /web\.ticket_key: must be 64 hexadecimal digits/ },
      { settings: '[web]\nauth = "password"\n', says: /web\.auth: must be "none", "proxy" or "ticket"/ },
    ];
    for (const c of cases) {
      const { code, err } = await refusedStart(c.settings);
      assert.notEqual(code, 0, c.settings);
      assert.match(err, c.says, c.settings);
      assert.equal(err.trim().split("\n").length, 1, `one line: ${err}`);
      assert.doesNotMatch(err, /secret-but-short/);
    }
  });
});
