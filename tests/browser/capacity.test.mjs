// Capacity per client: the document limit counts clients (X-Forwarded-For only from a trusted
// proxy), not page addresses; a window past the control limit ends with one box.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import WebSocket from "ws";

import { eventually, pageHello, startServer } from "./support/lumara_server.mjs";

const ORDER = "/form?p=20|0|demo||oracle|demo|";
const TABBED = "/form?p=10|1|demo||oracle|demo|";
const CUSTOMER = "/form?p=10|0|demo||oracle|demo|";
const TOO_MANY = "Too many documents are open for this address; try again later";

// A page socket that says hello for path (as client, when a forwarded address is given) and
// records what comes back.
async function openDocument(server, path, forwardedFor) {
  const hello = await pageHello(server.origin, path);
  const headers = forwardedFor ? { "X-Forwarded-For": forwardedFor } : {};
  const socket = new WebSocket(`ws://127.0.0.1:${server.port}/ws`, { origin: server.origin, headers });
  const messages = [];
  socket.on("message", (data) => {
    const message = JSON.parse(String(data));
    messages.push(message);
    if (message.type === "batch") socket.send(JSON.stringify({ type: "ack", batch: message.batch }));
  });
  await new Promise((resolve, reject) => {
    socket.once("open", resolve);
    socket.once("error", reject);
  });
  socket.send(JSON.stringify(hello));
  const first = await eventually(() => messages.find((m) => m.type === "welcome" || m.type === "refused"),
    { message: `an answer for ${path}` });
  return { socket, messages, first };
}

describe("documents per client", () => {
  let proxied;
  let direct;
  before(async () => {
    const limit = "[web]\nmax_documents_per_address = 2\n";
    proxied = await startServer({ settings: `${limit}trusted_proxies = ["127.0.0.1"]\n` });
    direct = await startServer({ settings: limit });
  });
  after(async () => {
    await proxied?.stop();
    await direct?.stop();
  });

  test("one client's pages count together whatever their addresses; another client has its own", async () => {
    const open = [];
    try {
      const a1 = await openDocument(proxied, ORDER, "198.51.100.1");
      const a2 = await openDocument(proxied, TABBED, "198.51.100.1");
      const a3 = await openDocument(proxied, CUSTOMER, "198.51.100.1");
      const b1 = await openDocument(proxied, CUSTOMER, "1.2.3.4, 198.51.100.2");
      open.push(a1, a2, a3, b1);
      assert.equal(a1.first.type, "welcome");
      assert.equal(a2.first.type, "welcome");
      assert.deepEqual(a3.first, { type: "refused", reason: TOO_MANY });
      assert.equal(b1.first.type, "welcome", "the next user is not refused");
    } finally {
      for (const page of open) page.socket.close();
    }
  });

  test("X-Forwarded-For from a peer that is no trusted proxy is not believed", async () => {
    const open = [];
    try {
      open.push(await openDocument(direct, ORDER, "198.51.100.1"));
      open.push(await openDocument(direct, TABBED, "198.51.100.2"));
      open.push(await openDocument(direct, CUSTOMER, "198.51.100.3"));
      assert.deepEqual(open.map((p) => p.first.type), ["welcome", "welcome", "refused"]);
    } finally {
      for (const page of open) page.socket.close();
    }
  });
});

test("a window past the control limit ends with one box and frees its document", async () => {
  const server = await startServer({ settings: "[web]\nmax_controls_per_document = 40\n" });
  try {
    const page = await openDocument(server, TABBED);
    assert.equal(page.first.type, "welcome");
    const box = await eventually(() => page.messages.find((m) => m.type === "message_box"), { message: "the box" });
    assert.equal(box.text, "Error This window is too large to show: it has too many controls.");
    await eventually(async () => (await server.metrics()).lumara_open_documents === 0, { message: "the document to go" });
    const metrics = await server.metrics();
    assert.equal(metrics.lumara_documents_ended_for_size_total, 1);
    const creates = page.messages.filter((m) => m.type === "batch").flatMap((m) => m.changes).filter((c) => c.op === "create");
    assert.ok(creates.length <= 40, `no more than the limit reached the page (${creates.length})`);
    assert.equal(page.messages.filter((m) => m.type === "message_box").length, 1);
    page.socket.close();
  } finally {
    await server.stop();
  }
});
