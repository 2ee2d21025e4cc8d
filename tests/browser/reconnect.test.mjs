// A page whose connection drops: it says so and tries again; back within the grace period it
// resumes its own document, with what was typed meanwhile; after a real restart it opens the
// form anew and says so; a stopping server closes its pages with 1001 and exits 0.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import WebSocket from "ws";

import { control, launchBrowser, recordCloseCodes, screenshot, waitForDrawnWindow } from "./support/browser.mjs";
import { readChanges } from "../../web/change_reader.js";
import { eventually, pageHello, startServer } from "./support/lumara_server.mjs";
import { startProxy } from "./support/tcp_proxy.mjs";

const ORDER = "/form?p=20|0|demo||oracle|demo|";

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

async function serverBehind(proxy, settings = "") {
  const server = await startServer({
    settings: `[web]\nallowed_origins = ["${proxy.origin}"]\nreconnect_grace_seconds = 30\ndrain_seconds = 1\n${settings}`,
  });
  proxy.retarget(server.port);
  return server;
}

async function openThrough(proxy) {
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  page.problems = [];
  page.on("pageerror", (error) => page.problems.push(error.message));
  await page.addInitScript(recordCloseCodes);
  await page.goto(proxy.origin + ORDER);
  await waitForDrawnWindow(page);
  return page;
}

test("a dropped connection comes back to the same document with what was typed meanwhile", async () => {
  const proxy = await startProxy();
  const server = await serverBehind(proxy);
  const page = await openThrough(proxy);
  try {
    await control(page, "Text1(1)").fill("before the drop");
    await eventually(async () => (await server.metrics()).lumara_events_total >= 1, { message: "the typed text reached the document" });

    proxy.block();
    proxy.drop();
    const status = page.locator("#lumara-status");
    await status.getByText(/connection to the server was lost\. Reconnecting/).waitFor();
    await screenshot(page, "reconnect-waiting");
    await control(page, "Text1(2)").fill("typed while away");
    proxy.unblock();

    await status.waitFor({ state: "hidden" });
    const notices = await page.locator(".lumara-notice").allTextContents();
    assert.deepEqual(notices, [], "nothing was dropped");
    const metrics = await server.metrics();
    assert.equal(metrics.lumara_pages_resumed_total, 1);
    assert.equal(metrics.lumara_documents_opened_total, 1, "the same document, no new one");
    assert.equal(await control(page, "Text1(1)").inputValue(), "before the drop");
    await eventually(async () => (await server.metrics()).lumara_events_total >= 2, { message: "the replayed text" });

    // Dropped once more, the page draws only what the document holds: the replayed text is in it.
    proxy.drop();
    await eventually(async () => (await server.metrics()).lumara_pages_resumed_total === 2, { message: "the second return" });
    await status.waitFor({ state: "hidden" });
    assert.equal(await control(page, "Text1(2)").inputValue(), "typed while away");
    assert.equal(await control(page, "Text1(1)").inputValue(), "before the drop");
    assert.ok((await page.evaluate(() => window.__closeCodes)).every((code) => code === 1006));
    assert.deepEqual(page.problems, []);
  } finally {
    await page.close();
    await server.stop();
    await proxy.close();
  }
});

test("after a restart the page opens the form again and says so; SIGTERM closes pages with 1001", async () => {
  const proxy = await startProxy();
  const first = await serverBehind(proxy);
  let second = null;
  const page = await openThrough(proxy);
  try {
    await control(page, "Text1(1)").fill("lost with the old server");
    await eventually(async () => (await first.metrics()).lumara_events_total >= 1, { message: "the typed text" });
    proxy.block();
    const exitCode = await first.stop();
    assert.equal(exitCode, 0);
    assert.match(first.log(), /server stopped/);
    await page.waitForFunction(() => window.__closeCodes.includes(1001));

    second = await serverBehind(proxy);
    proxy.unblock();
    const notice = page.locator(".lumara-notice");
    // The new server does not know the old page's token: the page loads itself again, at the
    // same address, and says what happened.
    await notice.getByText(/The form was reopened/).waitFor();
    assert.equal(page.url(), proxy.origin + ORDER);
    assert.equal(await notice.getAttribute("role"), "alert");
    await waitForDrawnWindow(page);
    await page.waitForFunction(() => document.querySelector('[data-control="Text1(1)"]')?.value !== "lost with the old server");
    assert.equal((await second.metrics()).lumara_documents_opened_total, 1);
    await screenshot(page, "reconnect-reopened");
    assert.deepEqual(page.problems, []);
  } finally {
    await page.close();
    await second?.stop();
    await proxy.close();
  }
});

// The resume protocol spoken directly: which hellos come back to a document and which get a
// new one, and whether the document moved on since the page's last batch.
test("a page comes back only to its own document, and learns whether it moved on", async () => {
  const server = await startServer({ settings: "[web]\nreconnect_grace_seconds = 30\n" });
  const sockets = [];
  const OTHER = "/form?p=30|0|demo||oracle|demo|";
  // Each page address's hello, with the token its page was given.
  const hellos = { [ORDER]: await pageHello(server.origin, ORDER), [OTHER]: await pageHello(server.origin, OTHER) };
  const open = ({ path = ORDER, ...hello }) => new Promise((resolve, reject) => {
    const socket = new WebSocket(`ws://127.0.0.1:${server.port}/ws`, { origin: server.origin });
    sockets.push(socket);
    const messages = [];
    socket.on("message", (data) => {
      const message = JSON.parse(String(data));
      if (message.type === "batch") {
        message.changes = readChanges(message.changes);
        socket.send(JSON.stringify({ type: "ack", batch: message.batch }));
      }
      messages.push(message);
    });
    socket.on("open", () => socket.send(JSON.stringify({ ...hellos[path], ...hello })));
    socket.on("error", reject);
    resolve({ socket, messages });
  });
  const lastBatch = (messages) => messages.filter((m) => m.type === "batch").at(-1)?.batch ?? 0;
  try {
    const page = await open({});
    // The window is drawn whole once the main view is marked done.
    const done = (ch) => (ch.op === "set" && ch.prop === "Tag" && ch.value === "done") ||
      (ch.op === "create" && ch.props?.Tag === "done");
    await eventually(() => page.messages.some((m) => m.type === "batch" && m.changes.some(done)), { message: "the drawn window" });
    const doc = page.messages.find((m) => m.type === "welcome").doc;
    const drawn = lastBatch(page.messages);
    page.socket.terminate();

    const cases = [
      { what: "another address", hello: { resume: doc, batch: drawn, path: OTHER }, reopened: true },
      { what: "an unknown document", hello: { resume: "0".repeat(32), batch: drawn }, reopened: true },
      { what: "an older batch", hello: { resume: doc, batch: drawn - 1 }, movedOn: true },
    ];
    const stranger = await open({ resume: doc, batch: drawn, token: "0".repeat(43) });
    const refused = await eventually(() => stranger.messages.find((m) => m.type === "refused"), { message: "the unknown token's refusal" });
    assert.equal(refused.reload, true, "a page the server does not know is told to load again");
    for (const c of cases) {
      const back = await open(c.hello);
      const welcome = await eventually(() => back.messages.find((m) => m.type === "welcome"), { message: c.what });
      if (c.reopened) {
        assert.equal(welcome.reopened, true, c.what);
        assert.notEqual(welcome.doc, doc, c.what);
        back.socket.close();
        continue;
      }
      assert.equal(welcome.resumed, true, c.what);
      assert.equal(welcome.doc, doc);
      const resumed = await eventually(() => back.messages.find((m) => m.type === "resumed"), { message: "resumed" });
      assert.equal(resumed.moved_on, c.movedOn, c.what);
      const creates = back.messages.filter((m) => m.type === "batch").flatMap((m) => m.changes).filter((ch) => ch.op === "create");
      assert.ok(creates.some((ch) => ch.name === "Picture1"), "the whole tree comes again");
      // Back once more from the batch it drew last: the document did not move on.
      const now = lastBatch(back.messages);
      back.socket.terminate();
      const again = await open({ resume: doc, batch: now });
      const resumedAgain = await eventually(() => again.messages.find((m) => m.type === "resumed"), { message: "resumed again" });
      assert.equal(resumedAgain.moved_on, false);
      // A second page cannot take a document that has its page.
      const thief = await open({ resume: doc, batch: now });
      const stolen = await eventually(() => thief.messages.find((m) => m.type === "welcome"), { message: "the thief's welcome" });
      assert.equal(stolen.reopened, true);
      assert.notEqual(stolen.doc, doc);
    }
    assert.equal((await server.metrics()).lumara_pages_resumed_total, 2);
  } finally {
    for (const socket of sockets) socket.terminate();
    await server.stop();
  }
});
