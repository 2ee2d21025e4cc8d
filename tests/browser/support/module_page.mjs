// A page that loads the client's own modules from the source tree (no server): the modules are
// driven directly, with the real browser.

import { readFile } from "node:fs/promises";
import path from "node:path";

import { sourceDir } from "./lumara_server.mjs";

const ORIGIN = "http://client.test";

// A page holding body (HTML) under an import map that gives "lumara/" the source tree's web/.
export async function openModulePage(browser, { body = "", viewport = { width: 800, height: 600 } } = {}) {
  const html = `<!doctype html><html><head><script type="importmap">
{"imports": {"lumara/": "/web/"}}</script></head><body>${body}</body></html>`;
  const page = await browser.newPage({ viewport });
  await page.route(`${ORIGIN}/**`, async (route) => {
    const url = new URL(route.request().url());
    if (url.pathname === "/") return route.fulfill({ contentType: "text/html", body: html });
    const file = path.join(sourceDir, url.pathname);
    return route.fulfill({ contentType: "text/javascript", body: await readFile(file, "utf8") });
  });
  await page.goto(`${ORIGIN}/`);
  return page;
}
