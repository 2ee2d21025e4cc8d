// Debian's Chromium through playwright-core, and the page-side helpers the tests share.

import { mkdir } from "node:fs/promises";
import path from "node:path";
import { chromium } from "playwright-core";

import { sourceDir } from "./lumara_server.mjs";

export const screenshotDir = path.join(sourceDir, "artifacts", "screenshots");

export async function launchBrowser() {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: [
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--no-first-run", "--disable-gpu", "--disable-quic",
    ],
  });
}

// The headless host's default client: 12000 x 9000 twips.
export const DEFAULT_SIZE = { width: 800, height: 600 };

// A page of the given size in CSS pixels that records its script errors and native dialogs in
// page.problems. prepare(page), when given, runs before the navigation (listeners, init scripts).
export async function openPage(browser, url, { size = DEFAULT_SIZE, prepare } = {}) {
  const page = await browser.newPage({ viewport: size });
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("dialog", (dialog) => {
    problems.push(`native dialog: ${dialog.message()}`);
    dialog.dismiss();
  });
  page.problems = problems;
  await prepare?.(page);
  await page.goto(url);
  return page;
}

// A document window opened at url in a page of the given size (options as openPage's, and
// initScripts: scripts put in before the page's own), once its main view is drawn.
export async function openWindow(browser, url, { initScripts = [], ...options } = {}) {
  const page = await openPage(browser, url, {
    ...options,
    prepare: async (p) => {
      for (const script of initScripts) await p.addInitScript(script);
      await options.prepare?.(p);
    },
  });
  try {
    await waitForDrawnWindow(page);
  } catch (error) {
    await page.close();
    throw error;
  }
  return page;
}

// An init script: records the close codes of the page's sockets in window.__closeCodes.
export function recordCloseCodes() {
  window.__closeCodes = [];
  const Native = window.WebSocket;
  window.WebSocket = class extends Native {
    constructor(...args) {
      super(...args);
      this.addEventListener("close", (event) => window.__closeCodes.push(event.code));
    }
  };
}

// Runs use(page) on a window opened as openWindow does; the page is closed afterwards.
export async function withWindow(browser, url, options, use) {
  if (typeof options === "function") [options, use] = [{}, options];
  const page = await openWindow(browser, url, options);
  try {
    return await use(page);
  } finally {
    await page.close();
  }
}

export async function screenshot(page, name) {
  await mkdir(screenshotDir, { recursive: true });
  const file = path.join(screenshotDir, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

export function control(page, name) {
  return page.locator(`[data-control="${name}"]`);
}

// Waits until the document has drawn the main view and finished with it.
export async function waitForDrawnWindow(page) {
  await page.waitForFunction(() => {
    const view = document.querySelector('[data-control="Picture1(0)"]');
    return view && view.style.display !== "none";
  });
}

export async function waitForMessageBox(page) {
  const box = page.locator("dialog.lumara-message-box[open]");
  await box.waitFor();
  return box;
}

// Every control element's border box relative to its container element's inner (padding)
// top-left corner, in CSS pixels, keyed by data-control; only controls that are shown.
export function measureBoxes(page) {
  return page.evaluate(() => {
    const out = {};
    for (const element of document.querySelectorAll("[data-control]")) {
      if (element.style.display === "none") continue;
      const container = element.parentElement;
      const outer = container.getBoundingClientRect();
      const innerLeft = outer.left + container.clientLeft;
      const innerTop = outer.top + container.clientTop;
      const r = element.getBoundingClientRect();
      out[element.dataset.control] = {
        left: r.left - innerLeft, top: r.top - innerTop, width: r.width, height: r.height,
      };
    }
    return out;
  });
}
