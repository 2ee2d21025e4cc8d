// Scrolling the form as a browser user does: keyboard focus, the wheel and a resized window
// move the form only through its scroll bars (the document hears each move), the browser's own
// scroll offsets stay at 0, and the whole form stays reachable at every window size.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { control, launchBrowser, measureBoxes, screenshot, withWindow } from "./support/browser.mjs";
import { expectedBox, find } from "./support/dump.mjs";
import { startServer } from "./support/lumara_server.mjs";

const TABBED = "/form?p=10|1|demo||oracle|demo|";
const TOLERANCE_PX = 0.05;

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

// Records what the page sends to its document, before the page's own scripts run.
function recordSentMessages() {
  window.__sent = [];
  const send = WebSocket.prototype.send;
  WebSocket.prototype.send = function (data) {
    try {
      window.__sent.push(JSON.parse(data));
    } catch {
      // not ours
    }
    return send.call(this, data);
  };
}

// The tabbed window at a size, recording what it sends; the page's policy allows no string
// evaluated as script, so the focus probe is put in beforehand.
function withForm(size, use) {
  const initScripts = [recordSentMessages, `window.__placeOfFocus = ${placeOfFocus};`];
  return withWindow(browser, server.origin + TABBED, { size, initScripts }, use);
}

function scrollEvents(page) {
  return page.evaluate(() => window.__sent.filter((m) => m.type === "event" && m.kind === "scroll"));
}

// The browser's own scroll offsets of the page and of every element of the form that does
// not scroll its own content (lists and text fields do).
function nonZeroScrollOffsets(page) {
  return page.evaluate(() => {
    const moved = [];
    const all = [document.documentElement, document.body, ...document.querySelectorAll("#lumara-document, #lumara-document *")];
    for (const e of all) {
      if (e.matches("input, textarea, .lumara-list, .lumara-list *")) continue;
      if (e.scrollTop !== 0 || e.scrollLeft !== 0) {
        moved.push(`${e.dataset?.control ?? e.tagName}: ${e.scrollLeft},${e.scrollTop}`);
      }
    }
    return moved;
  });
}

// Where the focused control lies: inside the part of the client area that the bars leave (a
// bar itself: inside the client area).
function placeOfFocus() {
  const focused = document.activeElement;
  const owner = focused.closest("[data-control]");
  const box = (owner ?? focused).getBoundingClientRect();
  const root = document.getElementById("lumara-document");
  let width = root.clientWidth, height = root.clientHeight;
  if (!owner?.matches('[data-class$="ScrollBar"]')) {
    for (const bar of document.querySelectorAll('[data-class$="ScrollBar"]')) {
      if (bar.inert || bar.style.display === "none") continue;
      const r = bar.getBoundingClientRect();
      if (bar.dataset.class === "VScrollBar") width = Math.min(width, r.left);
      else height = Math.min(height, r.top);
    }
  }
  return {
    name: owner?.dataset.control ?? focused.tagName,
    inert: Boolean(focused.closest("[inert]")),
    inside: box.left >= -0.5 && box.top >= -0.5 && box.left < width && box.top < height,
    box: [box.left, box.top, box.width, box.height].map(Math.round), area: [width, height],
  };
}

async function waitUntilFocusedInView(page) {
  try {
    await page.waitForFunction(() => window.__placeOfFocus().inside, null, { timeout: 20000 });
  } catch {
    // reported by the caller with the place it found
  }
  return page.evaluate(placeOfFocus);
}

// Tabs through the whole form once (until focus comes back round); checks every stop.
async function tabThroughForm(page) {
  const seen = [];
  const problems = [];
  for (let i = 0; i < 120; i++) {
    await page.keyboard.press("Tab");
    const place = await waitUntilFocusedInView(page);
    if (place.name === "BODY") continue;
    if (seen.length > 0 && place.name === seen[0]) break;
    seen.push(place.name);
    if (place.inert) problems.push(`${place.name} took focus out of sight`);
    if (!place.inside) problems.push(`${place.name} focused outside the visible area: ${JSON.stringify(place)}`);
    const moved = await nonZeroScrollOffsets(page);
    if (moved.length > 0) problems.push(`after ${place.name}: ${moved.join("; ")}`);
  }
  return { seen, problems };
}

test("tabbing through the tabbed window at 800 x 600 brings each control into view by the bars", async () => {
  await withForm({ width: 800, height: 600 }, async (page) => {
    const { seen, problems } = await tabThroughForm(page);
    assert.deepEqual(problems, []);
    assert.ok(seen.length > 10, `only ${seen.length} focus stops: ${seen}`);
    assert.ok(!seen.includes("VScroll1") || !(await control(page, "VScroll1").evaluate((e) => e.inert)));
    const scrolls = await scrollEvents(page);
    assert.ok(scrolls.length > 0, "the document saw scroll-bar changes");
    assert.ok(scrolls.every((m) => m.control === "HScroll1" || m.control === "VScroll1"));
    assert.deepEqual(page.problems, []);
  });
});

// The main view's offset in CSS pixels, as drawn.
function viewOffset(page) {
  return control(page, "Picture1(0)").evaluate((e) => ({ left: e.offsetLeft, top: e.offsetTop }));
}

test("the wheel and shift+wheel move the form by its bars, one change a frame", async () => {
  await withForm({ width: 500, height: 360 }, async (page) => {
    await page.mouse.move(200, 150);
    await page.mouse.wheel(0, 120);
    await page.waitForFunction(() => document.querySelector('[data-control="Picture1(0)"]').offsetTop < 0);
    await page.keyboard.down("Shift");
    await page.mouse.wheel(0, 120);
    await page.keyboard.up("Shift");
    await page.waitForFunction(() => document.querySelector('[data-control="Picture1(0)"]').offsetLeft < 0);
    const scrolls = await scrollEvents(page);
    assert.deepEqual([...new Set(scrolls.map((m) => m.control))].sort(), ["HScroll1", "VScroll1"]);
    const { top } = await viewOffset(page);
    const v = scrolls.filter((m) => m.control === "VScroll1").at(-1);
    assert.equal(top, -v.value / 15, "the view stands where the bar's value puts it");

    // Twenty wheel events within one frame make one value change.
    const before = scrolls.length;
    const sent = await page.evaluate(() => new Promise((resolve) => {
      const root = document.getElementById("lumara-document");
      requestAnimationFrame(() => {
        for (let i = 0; i < 20; i++) {
          root.dispatchEvent(new WheelEvent("wheel", { deltaY: 10, bubbles: true, cancelable: true }));
        }
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(window.__sent.length)));
      });
    }));
    const after = (await scrollEvents(page)).slice(before);
    assert.equal(after.length, 1, JSON.stringify(after));
    assert.equal(after[0].value, v.value + 200 * 15);
    assert.ok(sent > 0);
    assert.deepEqual(await nonZeroScrollOffsets(page), []);
  });
});

// The bars as drawn against the headless host's arrangement for the same client size.
async function barsMatch(page, dump) {
  const boxes = await measureBoxes(page);
  const problems = [];
  for (const name of ["HScroll1", "VScroll1"]) {
    const want = expectedBox(find(dump, name));
    for (const side of ["left", "top", "width", "height"]) {
      if (Math.abs((boxes[name]?.[side] ?? NaN) - want[side]) > TOLERANCE_PX) {
        problems.push(`${name} ${side}: ${boxes[name]?.[side]} != ${want[side]}`);
      }
    }
  }
  return problems;
}

test("a resized window gets the bars the arrangement gives for its size, and all of the form stays reachable", async () => {
  await withForm({ width: 1280, height: 900 }, async (page) => {
    const sizes = [[1280, 900], [800, 600], [1600, 1200], [2560, 1440]].map(([width, height]) => ({ width, height }));
    for (const size of sizes) {
      const label = `${size.width}x${size.height}`;
      await page.setViewportSize(size);
      const dump = await server.render(server.origin + TABBED, [], { clientSize: `${size.width * 15}x${size.height * 15}` });
      let problems = [];
      const deadline = Date.now() + 30000;
      do {
        problems = await barsMatch(page, dump);
        if (problems.length === 0) break;
        await page.waitForTimeout(50);
      } while (Date.now() < deadline);
      assert.deepEqual(problems, [], label);

      // Each bar in sight, driven to its end with the keyboard, shows the view's far edge.
      const view = find(dump, "Picture1(0)").props;
      for (const [name, key, edge] of [["HScroll1", "End", "right"], ["VScroll1", "End", "bottom"]]) {
        const bar = control(page, name);
        if (await bar.evaluate((e) => e.inert)) continue;
        await bar.focus();
        await page.keyboard.press(key);
        await page.waitForFunction(([barName, side, widthPx, heightPx]) => {
          const main = document.querySelector('[data-control="Picture1(0)"]').getBoundingClientRect();
          const barBox = document.querySelector(`[data-control="${barName}"]`).getBoundingClientRect();
          const other = document.querySelector(`[data-control="${barName === "HScroll1" ? "VScroll1" : "HScroll1"}"]`);
          const limit = side === "right"
            ? (other.inert ? document.documentElement.clientWidth : other.getBoundingClientRect().left)
            : (other.inert ? document.documentElement.clientHeight : other.getBoundingClientRect().top);
          const far = side === "right" ? main.left + widthPx : main.top + heightPx;
          return Math.abs(far - limit) < 1 && barBox;
        }, [name, edge, view.Width / 15, view.Height / 15], { timeout: 20000 });
      }
      for (let i = 0; i < 6; i++) await page.keyboard.press("Tab");
      await waitUntilFocusedInView(page);
      assert.deepEqual(await nonZeroScrollOffsets(page), [], label);
      await screenshot(page, `scrolling-after-keyboard-${label}`);
    }
    assert.deepEqual(page.problems, []);
  });
});
