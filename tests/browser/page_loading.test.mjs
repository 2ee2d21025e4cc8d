// How the document page loads: the client comes as one bundled module and a style sheet at
// URLs relative to the page's base, with no inline script, and a browser that holds a current
// copy of a file is answered 304 without the body.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchBrowser, withWindow } from "./support/browser.mjs";
import { startServer } from "./support/lumara_server.mjs";

const TABBED = "/form?p=10|1|demo||oracle|demo|";

let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test("the page loads the bundled client by relative URLs, with no inline script", async () => {
  const requests = [];
  const prepare = (page) => page.on("request", (request) => requests.push(new URL(request.url()).pathname));
  await withWindow(browser, server.origin + TABBED, { prepare }, async (page) => {
    const html = await (await fetch(server.origin + TABBED)).text();
    assert.doesNotMatch(html, /\{\{/, "every placeholder is filled");
    assert.doesNotMatch(html, /<script(?![^>]*\bsrc=)[^>]*>/, "no inline script (an import map is one)");
    assert.doesNotMatch(html, /<style|\sstyle=/, "no inline style");
    assert.deepEqual(requests.sort(), ["/form", "/main.js", "/styles.css"]);
    assert.deepEqual(page.problems, []);
  });
});

test("a conditional request for a current file is answered 304, a changed tag 200", async () => {
  for (const file of ["/main.js", "/styles.css"]) {
    const first = await fetch(server.origin + file);
    const body = await first.text();
    const etag = first.headers.get("etag");
    const modified = first.headers.get("last-modified");
    assert.ok(etag && modified && body.length > 0, file);
    assert.equal(first.headers.get("cache-control"), "no-cache");
    const cases = [
      { headers: { "If-None-Match": etag }, status: 304 },
      { headers: { "If-Modified-Since": modified }, status: 304 },
      { headers: { "If-None-Match": '"stale"', "If-Modified-Since": modified }, status: 200 },
      { headers: { "If-Modified-Since": "Thu, 01 Jan 1970 00:00:00 GMT" }, status: 200 },
    ];
    for (const { headers, status } of cases) {
      const answer = await fetch(server.origin + file, { headers });
      const text = await answer.text();
      assert.equal(answer.status, status, `${file} ${JSON.stringify(headers)}`);
      assert.equal(text.length, status === 304 ? 0 : body.length);
      assert.equal(answer.headers.get("etag"), etag);
    }
  }
  const page = await fetch(server.origin + TABBED);
  assert.equal(page.headers.get("cache-control"), "no-store");
  assert.equal(page.headers.get("etag"), null, "the page is made per request and never cached");
});

test("a focused control of every kind shows a focus ring", async () => {
  await withWindow(browser, server.origin + TABBED, async (page) => {
    const kinds = ["TextBox", "ComboBox", "CheckBox", "OptionButton", "CommandButton", "ListBox", "TabControl"];
    const rings = await page.evaluate((classes) => {
      const out = {};
      for (const cls of classes) {
        const control = [...document.querySelectorAll(`[data-class="${cls}"]`)]
          .find((e) => e.style.display !== "none");
        if (!control) continue;
        const target = control.matches("input, textarea, button, [tabindex]")
          ? control : control.querySelector("input, textarea, button, [tabindex]:not([tabindex='-1'])");
        target.focus({ focusVisible: true, preventScroll: true });
        // The ring is on the control, or on the wrapper that holds the focused input.
        const ringed = [target, control].map((e) => getComputedStyle(e))
          .find((s) => s.outlineStyle !== "none" && parseFloat(s.outlineWidth) >= 1);
        out[cls] = ringed ? `${ringed.outlineStyle} ${ringed.outlineWidth}` : "none";
      }
      return out;
    }, kinds);
    for (const cls of kinds) {
      assert.ok(rings[cls] && rings[cls] !== "none", `${cls} shows no focus ring: ${JSON.stringify(rings)}`);
    }
  });
});
