// Lumara under /forms/ behind nginx that ends TLS (deploy/nginx/lumara.conf): Chromium opens
// the demo over https and its WebSocket over wss through the proxy, tabs switch, and the
// Origin check holds: the origin nginx names counts as the host's own, a foreign one does not,
// and the same X-Forwarded headers from a peer that is no trusted proxy change nothing.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { control, launchBrowser, screenshot, waitForDrawnWindow } from "./support/browser.mjs";
import { eventually, startServer, upgradeStatus } from "./support/lumara_server.mjs";
import { startNginx } from "./support/nginx.mjs";

const TABBED = "/forms/form?p=10|1|demo||oracle|demo|";
// nginx reaches the host from 127.0.0.1; the test's untrusted peer speaks from 127.0.0.2.
const BEHIND_PROXY = '[web]\nbase_path = "/forms/"\ntrusted_proxies = ["127.0.0.1"]\n';

let browser;
let server;
let nginx;

before(async () => {
  browser = await launchBrowser();
  server = await startServer({ settings: BEHIND_PROXY });
  nginx = await startNginx([server.port]);
});

after(async () => {
  await browser?.close();
  await nginx?.stop();
  await server?.stop();
});

test("the demo under https://127.0.0.1:PORT/forms/ draws, talks wss: and switches tabs", async () => {
  const context = await browser.newContext({ ignoreHTTPSErrors: true, viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  const sockets = [];
  page.on("websocket", (socket) => sockets.push(socket.url()));
  try {
    await page.goto(nginx.origin + TABBED);
    await waitForDrawnWindow(page);
    assert.deepEqual(sockets.map((url) => new URL(url).protocol), ["wss:"]);
    assert.equal(new URL(sockets[0]).host, `127.0.0.1:${nginx.port}`);
    assert.ok(new URL(sockets[0]).pathname.startsWith("/forms/"), sockets[0]);

    const tabs = control(page, "SSTab1(0)").locator('[role="tab"]');
    await tabs.nth(1).click();
    await page.waitForFunction(() => document
      .querySelector('[data-control="SSTab1(0)"] [role="tab"]:nth-child(2)')
      ?.getAttribute("aria-selected") === "true");
    await tabs.nth(0).click();
    await page.waitForFunction(() => document
      .querySelector('[data-control="SSTab1(0)"] [role="tab"]:nth-child(1)')
      ?.getAttribute("aria-selected") === "true");
    await screenshot(page, "reverse-proxy-tabbed");
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test("the Origin check holds through the proxy and past it", async () => {
  const proxied = `wss://127.0.0.1:${nginx.port}/forms/ws`;
  const direct = `ws://127.0.0.1:${server.port}/forms/ws`;
  const forged = { "X-Forwarded-Proto": "https", "X-Forwarded-Host": `127.0.0.1:${nginx.port}`, "X-Forwarded-For": "203.0.113.9" };
  const cases = [
    { what: "the page's own origin through the proxy", url: proxied, origin: nginx.origin, status: 101 },
    { what: "a foreign origin through the proxy", url: proxied, origin: "https://evil.example", status: 403 },
    { what: "a foreign origin that names itself in X-Forwarded-Host", url: proxied, origin: "https://evil.example",
      headers: { "X-Forwarded-Host": "evil.example", "X-Forwarded-Proto": "https" }, status: 403 },
    { what: "the plain http origin through the proxy", url: proxied, origin: `http://127.0.0.1:${nginx.port}`, status: 403 },
    { what: "forged X-Forwarded headers from a peer that is no trusted proxy", url: direct, origin: nginx.origin,
      headers: forged, localAddress: "127.0.0.2", status: 403 },
    { what: "the same headers from the trusted proxy's address", url: direct, origin: nginx.origin,
      headers: forged, localAddress: "127.0.0.1", status: 101 },
  ];
  for (const c of cases) {
    assert.equal(await upgradeStatus(c.url, c), c.status, c.what);
  }
  // The untrusted peer is logged as itself, not as the client it named; the trusted one's is believed.
  await eventually(() => /access client=127\.0\.0\.2 method=GET status=403/.test(server.log()) &&
    /access client=203\.0\.113\.9 method=GET status=101/.test(server.log()), { message: "the access lines" });
});
