// What the web host refuses or keeps to itself: markup in stored titles stays text, other
// origins get no WebSocket, events the page may not send are dropped, paths outside the
// client are not served, passwords never reach the page or the log, and the document limits.

import assert from "node:assert/strict";
import http from "node:http";
import { after, before, test } from "node:test";

import WebSocket from "ws";

import { control, launchBrowser, openPage, screenshot, waitForDrawnWindow } from "./support/browser.mjs";
import { eventually, pageHello, startServer } from "./support/lumara_server.mjs";
import { readChanges } from "../../web/change_reader.js";

const ORDER = "/form?p=20|0|demo||oracle|demo|";
// Stored values that would be markup, a style or a script if they were not kept as text: which
// row holds each (the order window's), and how the page shows it (a caption, or an input's value).
const HOSTILE = [
  { where: "type = 0 and title = 'Order no.'", column: "title", value: "<img src=x onerror=alert(1)>", shown: "caption" },
  { where: "type = 4 and title = 'Save'", column: "title", value: '"><script>window.pwned=1</script>', shown: "caption" },
  { where: "type = 6 and title = 'Express'", column: "title", value: `it's "quoted" & <b onclick=alert(1)>bold</b>`, shown: "caption" },
  { where: "type = 14 and title = 'Delivery'", column: "title", value: "Sans;} * {background:url(x)} '", shown: "caption" },
  { where: "type = 3 and name = 'order_no'", column: "name", value: `x' onfocus='alert(1)" autofocus x="`, shown: "value" },
  // A text area: a first line that is empty, a closing tag, and a line break of either kind.
  { where: "type = 3 and name = 'order_notes'", column: "name", value: "\n</textarea><img src=x onerror=alert(1)>\r\nsecond\rthird", shown: "value" },
];
const sqlText = (value) => `'${value.replaceAll("'", "''")}'`;

let server;
let browser;

before(async () => {
  server = await startServer({
    sql: HOSTILE.map(({ where, column, value }) =>
      `update table_control_db set ${column} = ${sqlText(value)} where control2window_db = 268436320 and ${where};`)
      .join("\n"),
    settings: "[web]\nmax_documents_per_address = 3\n",
  });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// A page of the document's protocol spoken directly, for what a browser page would never send.
async function openSocket(path, origin = server.origin) {
  const socket = new WebSocket(`ws://127.0.0.1:${server.port}/ws`, { origin });
  const messages = [];
  const waiters = [];
  socket.on("message", (data) => {
    const message = JSON.parse(String(data));
    if (message.type === "batch") message.changes = readChanges(message.changes);
    messages.push(message);
    if (message.type === "batch") socket.send(JSON.stringify({ type: "ack", batch: message.batch }));
    for (const waiter of [...waiters]) waiter();
  });
  await new Promise((resolve, reject) => {
    socket.once("open", resolve);
    socket.once("error", reject);
  });
  socket.send(JSON.stringify(await pageHello(server.origin, path)));
  const waitFor = (predicate, what) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ${what}`)), 30000);
    const check = () => {
      const found = messages.find(predicate);
      if (found) {
        clearTimeout(timer);
        waiters.splice(waiters.indexOf(check), 1);
        resolve(found);
      }
    };
    waiters.push(check);
    check();
  });
  const closed = new Promise((resolve) => socket.once("close", (code) => resolve(code)));
  return { socket, messages, waitFor, closed };
}

// The last value the page was told for a property of a control.
function toldValue(messages, id, prop) {
  let value;
  for (const message of messages.filter((m) => m.type === "batch")) {
    for (const change of message.changes) {
      if (change.op === "create" && change.id === id) value = change.props[prop];
      if (change.op === "set" && change.id === id && change.prop === prop) value = change.value;
    }
  }
  return value;
}

test("markup, quotes and styles in stored titles and names are shown as text", async () => {
  const page = await openPage(browser, server.origin + ORDER);
  try {
    await waitForDrawnWindow(page);
    const view = control(page, "Picture1(0)");
    for (const { value, shown } of HOSTILE) {
      if (shown === "caption") {
        await view.getByText(value, { exact: true }).waitFor();
      } else {
        const values = await view.locator("input, textarea").evaluateAll((fields) => fields.map((f) => f.value));
        // A text area gives its line breaks as line feeds; a one-line field keeps none.
        const lines = value.replace(/\r\n?/g, "\n");
        assert.ok(values.includes(lines) || values.includes(lines.replaceAll("\n", "")), `a field shows ${JSON.stringify(value)}`);
      }
    }
    const injected = await page.evaluate(() => ({
      elements: document.querySelectorAll("#lumara-document :is(img, script, b, style)").length,
      handlers: [...document.querySelectorAll("#lumara-document *")]
        .flatMap((e) => e.getAttributeNames().filter((name) => name.startsWith("on") || name === "autofocus")),
      styled: [...document.querySelectorAll("#lumara-document [style]")]
        .filter((e) => e.getAttribute("style").includes("url(")).length,
      ran: window.pwned,
    }));
    assert.deepEqual(injected, { elements: 0, handlers: [], styled: 0, ran: undefined });
    await screenshot(page, "markup-title-as-text");
    assert.deepEqual(page.problems, [], "no script of the rows ran");
  } finally {
    await page.close();
  }
});

test("a page of another origin gets no WebSocket", async () => {
  const other = http.createServer((request, response) => {
    response.setHeader("content-type", "text/html");
    response.end("<!doctype html><title>elsewhere</title>");
  });
  await new Promise((resolve) => other.listen(0, "127.0.0.1", resolve));
  const before = await server.metrics();
  const page = await browser.newPage();
  try {
    await page.goto(`http://127.0.0.1:${other.address().port}/`);
    const outcome = await page.evaluate((url) => new Promise((resolve) => {
      const socket = new WebSocket(url);
      socket.onopen = () => resolve("open");
      socket.onclose = () => resolve("closed");
    }), `ws://127.0.0.1:${server.port}/ws`);
    assert.equal(outcome, "closed");
    const after = await server.metrics();
    assert.equal(after.lumara_websocket_refused_total, before.lumara_websocket_refused_total + 1);
    assert.equal(after.lumara_documents_opened_total, before.lumara_documents_opened_total);
  } finally {
    await page.close();
    await new Promise((resolve) => other.close(resolve));
  }
  await assert.rejects(openSocket(ORDER, "http://evil.example"), /403/);
  const page2 = await openSocket(ORDER);  // the server's own origin is let in
  await page2.waitFor((m) => m.type === "welcome", "welcome");
  page2.socket.close();
});

test("events the page may not send are dropped and counted, and never reach the document", async () => {
  const page = await openSocket(ORDER);
  const welcome = await page.waitFor((m) => m.type === "welcome", "welcome");
  const order = await page.waitFor((m) => m.type === "batch" && m.changes.some(
    (c) => c.op === "create" && c.name === "Text1" && c.index === 1), "the order window");
  const text1 = order.changes.find((c) => c.op === "create" && c.name === "Text1" && c.index === 1);
  const told = toldValue(page.messages, text1.id, "Text");
  const before = await server.metrics();
  const batches = page.messages.filter((m) => m.type === "batch").length;
  const event = (fields) => page.socket.send(JSON.stringify({ type: "event", doc: welcome.doc, ...fields }));
  event({ kind: "click", control: "Command0" });                         // hidden test panel
  event({ kind: "click", control: "Label1(99)" });                       // not loaded
  event({ kind: "text", control: "Text1(1)", text: told });               // what it was told
  page.socket.send(JSON.stringify({ type: "event", doc: "0".repeat(32), kind: "text", control: "Text1(1)", text: "x" }));
  page.socket.send("not json");
  page.socket.send(JSON.stringify({ type: "format_disk" }));
  const dropped = await eventually(async () => {
    const m = await server.metrics();
    return m.lumara_events_dropped_total - before.lumara_events_dropped_total === 4 &&
      m.lumara_messages_dropped_total - before.lumara_messages_dropped_total === 2 && m;
  }, { message: "the drops to be counted" }).catch(async (error) => {
    const m = await server.metrics();
    throw new Error(`${error.message}: events ${m.lumara_events_dropped_total - before.lumara_events_dropped_total}, messages ${m.lumara_messages_dropped_total - before.lumara_messages_dropped_total}`);
  });
  assert.equal(dropped.lumara_events_total, before.lumara_events_total);
  assert.equal(page.messages.filter((m) => m.type === "batch").length, batches, "nothing changed");

  page.socket.send(JSON.stringify({ type: "event", doc: welcome.doc, kind: "text", control: "Text1(1)", text: "42" }));
  const answer = await page.waitFor((m) => m.type === "batch" && m.changes.some(
    (c) => c.op === "set" && c.id === text1.id && c.value === "42"), "the document's answer");
  assert.ok(answer);
  page.socket.close();
});

test("messages of any size up to the limit arrive whole, large and small in turn", async () => {
  // The host reads a message into a small buffer and lets the large one go after it: a long
  // message after a short one, a short one after a long one, and sizes either side of the
  // buffer must each reach the document whole.
  const page = await openSocket(ORDER);
  await page.waitFor((m) => m.type === "welcome", "welcome");
  const items = [21000, 1, 149, 150, 2, 21000, 21000];  // 149 and 150 items: 510 and 513 bytes
  for (const [i, count] of items.entries()) {
    const call = 100 + i;
    page.socket.send(JSON.stringify({ type: "call", call, method: "ItemCount", args: [Array(count).fill("ab").join("|"), "|"] }));
    const result = await page.waitFor((m) => m.type === "result" && m.call === call, `the result of call ${call}`);
    assert.equal(result.value, count, `${count} items`);
  }
  page.socket.close();
});

test("a message larger than the limit closes the page with 1009, however much is left unread", async () => {
  // Just over the 64 KiB limit, and far over it: the host must read past what it drops so
  // that its close frame is not lost to a connection reset.
  for (const size of [70000, 2000000]) {
    const page = await openSocket(ORDER);
    await page.waitFor((m) => m.type === "welcome", "welcome");
    page.socket.send(JSON.stringify({ type: "call", call: 1, method: "ItemCount", args: ["x".repeat(size), "|"] }));
    assert.equal(await page.closed, 1009, `${size} bytes`);
  }
});

test("a page's password never reaches the page or the log", async () => {
  const secret = "Sesame-7431";
  const page = await openSocket(`/form?p=20|0|demo|${secret}|oracle|demo|`);
  await page.waitFor((m) => m.type === "batch" && m.changes.some((c) => c.name === "DataGrid1"), "the window");
  const call = { type: "call", call: 7, method: "view_form", args: [999, 0, "demo", secret, "oracle", "demo", ""] };
  page.socket.send(JSON.stringify(call));
  const box = await page.waitFor((m) => m.type === "message_box", "a box");
  page.socket.send(JSON.stringify({ type: "message_box_closed", box: box.box }));
  for (;;) {
    const next = await page.waitFor((m) => (m.type === "message_box" && m.box > box.box) || (m.type === "result" && m.call === 7), "the end of the call");
    if (next.type === "result") break;
    page.socket.send(JSON.stringify({ type: "message_box_closed", box: next.box }));
    box.box = next.box;
  }
  assert.ok(!JSON.stringify(page.messages).includes(secret));
  assert.ok(!server.log().includes(secret), "the log never holds the password");
  assert.ok(!server.log().includes("|oracle|"), "the log never holds the launch string");
  page.socket.close();
});

test("paths outside the client and directories are not served", async () => {
  const get = (path) => new Promise((resolve, reject) => {
    http.get({ host: "127.0.0.1", port: server.port, path }, (response) => {
      response.resume();
      resolve({ status: response.statusCode, type: response.headers["content-type"] });
    }).on("error", reject);
  });
  for (const path of ["/../CMakeLists.txt", "/%2e%2e/CMakeLists.txt", "/..%2fCMakeLists.txt",
    "/controls/", "/controls", "/.hidden", "/controls/..%5c..%5cCMakeLists.txt"]) {
    assert.equal((await get(path)).status, 404, path);
  }
  assert.deepEqual(await get("/main.js"), { status: 200, type: "text/javascript; charset=utf-8" });
  assert.deepEqual(await get("/styles.css"), { status: 200, type: "text/css; charset=utf-8" });
  assert.equal((await get("/healthz")).status, 200);
});

test("past the documents allowed for one address, a page is refused", async () => {
  const pages = [];
  try {
    for (let i = 0; i < 3; i++) {
      const page = await openSocket(ORDER + "&n=limit");
      await page.waitFor((m) => m.type === "welcome", "welcome");
      pages.push(page);
    }
    const refused = await openSocket(ORDER + "&n=limit");
    const message = await refused.waitFor((m) => m.type === "refused", "the refusal");
    assert.match(message.reason, /Too many documents/);
    assert.equal(await refused.closed, 1008);
  } finally {
    for (const page of pages) page.socket.close();
  }
});

test("a data source the settings do not list is not reached", async () => {
  const page = await openSocket("/form?p=20|0|demo||oracle|not_listed|");
  const box = await page.waitFor((m) => m.type === "message_box", "the error box");
  assert.match(box.text, /^Error .*not_listed.*not listed/);
  page.socket.close();
});

test("when the server goes away the page says so and tries again", async () => {
  const page = await openPage(browser, server.origin + ORDER);
  try {
    await waitForDrawnWindow(page);
    await server.stop();
    const status = page.locator("#lumara-status");
    await status.getByText(/The connection to the server was lost\. Reconnecting/).waitFor();
    assert.equal(await status.getAttribute("role"), "status");
    await screenshot(page, "connection-lost");
  } finally {
    await page.close();
  }
});
