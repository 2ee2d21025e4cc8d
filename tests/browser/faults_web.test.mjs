// The web host under faults: a database that never answers while other pages keep working,
// pages that go away mid-call, and hostile traffic on a page's WebSocket. Whatever happens, the
// host keeps serving, counts what it drops and frees every document and the worker it held.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import WebSocket from "ws";

import { control, launchBrowser, openPage, waitForMessageBox } from "./support/browser.mjs";
import { eventually, pageHello, startServer, threadsNamed } from "./support/lumara_server.mjs";
import { startSilentDatabase } from "./support/silent_database.mjs";
import { readChanges } from "../../web/change_reader.js";

const ORDER = "/form?p=20|0|demo||oracle|demo|";
const TABBED = "/form?p=10|1|demo||oracle|demo|";
const SILENT = "/form?p=10|0|u||oracle|silent|";
const MISSING_WINDOW = "/form?p=999|0|demo||oracle|demo|";

let server;
let browser;
let silentDatabase;

before(async () => {
  silentDatabase = await startSilentDatabase();
  server = await startServer({
    settings: [
      "[data_sources.silent]",
      `odbc = "Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=${silentDatabase.port};Database=repo"`,
      "[web]",
      "max_events_per_second = 50",
      // A page that drops is gone for good here: its document waits a second for it.
      "reconnect_grace_seconds = 1",
    ].join("\n"),
  });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  await silentDatabase?.stop();
});

// The server's threads that run a document's work now.
const busyWorkers = () => threadsNamed(server.pid, "lumara-doc");

// A page spoken to over its WebSocket directly, for what a browser page would never send.
async function openSocket(path, { origin = server.origin, hello = true, acknowledge = true } = {}) {
  const socket = new WebSocket(`ws://127.0.0.1:${server.port}/ws`, origin ? { origin } : {});
  const messages = [];
  const waiters = new Set();
  socket.on("message", (data) => {
    const message = JSON.parse(String(data));
    if (message.type === "batch") message.changes = readChanges(message.changes);
    messages.push(message);
    if (message.type === "batch" && acknowledge) socket.send(JSON.stringify({ type: "ack", batch: message.batch }));
    for (const waiter of [...waiters]) waiter();
  });
  const closed = new Promise((resolve) => socket.once("close", (code) => resolve(code)));
  await new Promise((resolve, reject) => {
    socket.once("open", resolve);
    socket.once("error", reject);
  });
  if (hello) {
    socket.send(JSON.stringify(await pageHello(server.origin, path)));
  }
  const waitFor = (predicate, what, timeoutMs = 15000) => new Promise((resolve, reject) => {
    const check = () => {
      const found = messages.find(predicate);
      if (!found) return;
      clearTimeout(timer);
      waiters.delete(check);
      resolve(found);
    };
    const timer = setTimeout(() => {
      waiters.delete(check);
      reject(new Error(`no ${what} (got ${messages.map((m) => m.type).join(", ")})`));
    }, timeoutMs);
    waiters.add(check);
    check();
  });
  return { socket, messages, waitFor, closed };
}

// A page that has drawn the order window: its document id and the id of its Text1(1).
async function orderPage() {
  const page = await openSocket(ORDER);
  const welcome = await page.waitFor((m) => m.type === "welcome", "welcome");
  const batch = await page.waitFor((m) => m.type === "batch" && m.changes.some(
    (c) => c.op === "create" && c.name === "Text1" && c.index === 1), "the order window");
  const text1 = batch.changes.find((c) => c.op === "create" && c.name === "Text1" && c.index === 1);
  const event = (fields) => page.socket.send(JSON.stringify({ type: "event", doc: welcome.doc, ...fields }));
  // Types a text and waits for the document's answer: the page is still served.
  const answers = async (text) => {
    event({ kind: "text", control: "Text1(1)", text });
    await page.waitFor((m) => m.type === "batch" && m.changes.some(
      (c) => c.op === "set" && c.id === text1.id && c.value === text), `the answer to "${text}"`);
  };
  return { ...page, doc: welcome.doc, text1, event, answers };
}

// Waits until no document of an earlier test is still open.
async function quiet() {
  await eventually(async () => (await server.metrics()).lumara_open_documents === 0,
    { timeoutMs: 25000, message: "the documents of earlier tests to close" });
}

async function metricsDelta(before, names) {
  const now = await server.metrics();
  return Object.fromEntries(names.map((n) => [n, (now[n] ?? 0) - (before[n] ?? 0)]));
}

test("while one page waits for a database that never answers, others draw and switch tabs",
  { timeout: 60000 }, async () => {
    const waiting = await openPage(browser, server.origin + SILENT);
    const other = await openPage(browser, server.origin + TABBED);
    try {
      await waiting.locator("#lumara-status").getByText("Connecting to the database").waitFor();
      const started = Date.now();
      const second = await server.render(server.origin + TABBED, ["tab SSTab1(0) 1"]);
      const caption = second.controls.find((c) => c.container === "Picture2(0)" &&
        c.props.Visible && c.props.Caption)?.props.Caption;
      assert.ok(caption, "the second tab's window has a captioned control");

      await control(other, "Picture2(0)").waitFor();
      await control(other, "SSTab1(0)").locator('[role="tab"]').nth(1).click();
      await control(other, "Picture2(0)").getByText(caption, { exact: true }).first().waitFor();
      assert.ok(Date.now() - started < 9000, "the other page waited for the silent database");
      assert.equal(await waiting.locator("dialog[open]").count(), 0, "the wait is not over yet");

      const box = await waitForMessageBox(waiting);
      assert.match(await box.locator(".lumara-message-text").textContent(), /^Error ./);
      assert.deepEqual([...waiting.problems, ...other.problems], []);
    } finally {
      await waiting.close();
      await other.close();
    }
  });

for (const when of [
  { name: "waits for the database", path: SILENT, ready: (m) => m.type === "busy" },
  { name: "shows a message box", path: MISSING_WINDOW, ready: (m) => m.type === "message_box" },
]) {
  test(`a page that goes away while its document ${when.name} frees the document and its worker`,
    { timeout: 60000 }, async () => {
      await quiet();
      const before = await server.metrics();
      const busyBefore = busyWorkers();
      const page = await openSocket(when.path);
      await page.waitFor(when.ready, when.name);
      assert.equal((await server.metrics()).lumara_open_documents, before.lumara_open_documents + 1);
      assert.equal(busyWorkers(), busyBefore + 1, "the waiting call holds a worker");

      page.socket.terminate();  // no close frame: the page is simply gone

      await eventually(async () => {
        const m = await server.metrics();
        return m.lumara_open_documents === before.lumara_open_documents &&
          m.lumara_open_message_boxes === 0 && busyWorkers() === busyBefore;
      }, { timeoutMs: 25000, message: "the document and its work to end" });
      const next = await orderPage();
      await next.answers("still serving");
      next.socket.close();
    });
}

test("a page that never acknowledges its changes is closed and its document freed",
  { timeout: 60000 }, async () => {
    await quiet();
    const before = await server.metrics();
    const page = await openSocket(ORDER, { acknowledge: false });
    const welcome = await page.waitFor((m) => m.type === "welcome", "welcome");
    await page.waitFor((m) => m.type === "batch", "the first batch");
    for (let i = 0; i < 10; i++) {
      page.socket.send(JSON.stringify({ type: "event", doc: welcome.doc, kind: "text", control: "Text1(1)", text: `t${i}` }));
    }
    assert.equal(await page.closed, 1008);
    const m = await eventually(async () => {
      const now = await server.metrics();
      return now.lumara_open_documents === 0 && now;
    }, { timeoutMs: 25000, message: "the document to go" });
    assert.equal(m.lumara_pages_closed_for_back_pressure_total - (before.lumara_pages_closed_for_back_pressure_total ?? 0), 1);
    const next = await orderPage();
    await next.answers("served after the slow page");
    next.socket.close();
  });

test("malformed and unknown messages are dropped and counted; the page keeps being served", async () => {
  const page = await orderPage();
  const hostile = [
    "not json", "", "{", "[]", "null", "42", '"hello"', "{}", '{"type":5}', '{"type":"format_disk"}',
    '{"type":"event"}', JSON.stringify({ type: "event", doc: page.doc, kind: "explode", control: "Text1(1)" }),
    JSON.stringify({ type: "event", doc: page.doc, kind: "scroll", control: "VScroll1", value: 2 ** 40 }),
    JSON.stringify({ type: "event", doc: page.doc, kind: "scroll", control: "VScroll1", value: 1.5 }),
    JSON.stringify({ type: "event", doc: page.doc, kind: "text", control: "Text1(1)", text: 7 }),
    JSON.stringify({ type: "call", call: 1, method: "DllUnregisterServer", args: [] }),
    JSON.stringify({ type: "call", call: 1, method: "item", args: {} }),
    JSON.stringify({ type: "hello", address: "x", width: -1, height: 1e308 }),
    JSON.stringify({ type: "hello", address: server.origin + ORDER, width: 800, height: 600 }),  // a second hello
    JSON.stringify({ type: "ack", batch: "1" }),
    JSON.stringify({ type: "message_box_closed", box: null }),
    "[".repeat(60000),
    // Valid JSON nested 30,000 deep: copying or printing it recurses once per level.
    `{"type":"call","call":2,"method":"item","args":[${"[".repeat(30000)}${"]".repeat(30000)}]}`,
    `{"type":"ack","batch":1,"pad":"${"\\u0000".repeat(1000)}"`,
  ];
  const before = await server.metrics();
  for (const text of hostile) page.socket.send(text);
  page.socket.send(Buffer.from([0xde, 0xad, 0xbe, 0xef]), { binary: true });
  await page.answers("after the garbage");
  const delta = await metricsDelta(before, ["lumara_messages_dropped_total", "lumara_events_total"]);
  assert.equal(delta.lumara_messages_dropped_total, hostile.length + 1);
  assert.equal(delta.lumara_events_total, 1, "only the good event reached the document");
  assert.equal(page.socket.readyState, WebSocket.OPEN);
  page.socket.close();
});

test("events for another page's document or its controls are dropped", async () => {
  const mine = await orderPage();
  const theirs = await orderPage();
  const before = await server.metrics();
  const batches = theirs.messages.filter((m) => m.type === "batch").length;
  mine.socket.send(JSON.stringify({ type: "event", doc: theirs.doc, kind: "text", control: "Text1(1)", text: "hijack" }));
  mine.event({ kind: "text", control: "Text1(99)", text: "nobody" });
  mine.event({ kind: "click", control: `Command1(${2 ** 31})` });
  await mine.answers("own");
  const delta = await metricsDelta(before, ["lumara_events_dropped_total"]);
  assert.equal(delta.lumara_events_dropped_total, 3);
  assert.equal(theirs.messages.filter((m) => m.type === "batch").length, batches, "the other page changed");
  await theirs.answers("theirs still served");
  mine.socket.close();
  theirs.socket.close();
});

test("a flood of events is cut to the rate limit, counted, and the host stays responsive", async () => {
  const page = await orderPage();
  const before = await server.metrics();
  const flood = 3000;
  for (let i = 0; i < flood; i++) page.event({ kind: "text", control: "Text1(1)", text: `flood ${i}` });
  const health = await fetch(`${server.origin}/healthz`);
  assert.equal(health.status, 200);
  const counted = await eventually(async () => {
    const d = await metricsDelta(before, ["lumara_events_dropped_total", "lumara_events_total"]);
    return d.lumara_events_dropped_total + d.lumara_events_total === flood && d;
  }, { message: "every flooded event to be counted" });
  assert.ok(counted.lumara_events_dropped_total >= flood - 200, JSON.stringify(counted));
  // Once the bucket refills the page is served again.
  await eventually(async () => {
    try {
      await page.answers(`after the flood ${Date.now()}`);
      return true;
    } catch {
      return false;
    }
  }, { timeoutMs: 20000, message: "the page to be served after the flood" });
  page.socket.close();
});

test("messages above the size limit close the page cleanly and nothing else", async () => {
  await quiet();
  const page = await orderPage();
  const before = await server.metrics();
  page.socket.send(JSON.stringify({ type: "ack", batch: 1, pad: "x".repeat(1 << 20) }));
  assert.equal(await page.closed, 1009);
  const delta = await metricsDelta(before, ["lumara_messages_dropped_total"]);
  assert.equal(delta.lumara_messages_dropped_total, 1);
  await eventually(async () => (await server.metrics()).lumara_open_documents === before.lumara_open_documents - 1,
    { message: "the closed page's document to go" });
  const next = await orderPage();
  await next.answers("served after the big message");
  next.socket.close();
});

test("text frames that are not UTF-8 close the page; the host goes on", async () => {
  const page = await orderPage();
  page.socket.send(Buffer.from([0x7b, 0xff, 0xfe, 0x7d]), { binary: false });
  assert.equal(await page.closed, 1007);
  const next = await orderPage();
  await next.answers("served after bad text");
  next.socket.close();
});

test("a WebSocket without an origin or with the null origin is refused", async () => {
  for (const origin of [null, "null", `http://127.0.0.1:${server.port}.evil.example`]) {
    await assert.rejects(openSocket(ORDER, { origin }), /403/, String(origin));
  }
});
