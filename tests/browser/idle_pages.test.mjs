// A page that sends nothing for the idle time-out is closed and its document freed; a page
// that keeps talking stays.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import WebSocket from "ws";

import { eventually, pageHello, startServer } from "./support/lumara_server.mjs";

let server;

before(async () => {
  server = await startServer({ settings: "[web]\nidle_timeout_seconds = 2\n" });
});

after(async () => {
  await server?.stop();
});

async function openPage() {
  const hello = await pageHello(server.origin, "/form?p=20|0|demo||oracle|demo|");
  const socket = new WebSocket(`ws://127.0.0.1:${server.port}/ws`, { origin: server.origin });
  socket.on("message", (data) => {
    const message = JSON.parse(String(data));
    if (message.type === "batch") socket.send(JSON.stringify({ type: "ack", batch: message.batch }));
  });
  socket.on("open", () => socket.send(JSON.stringify(hello)));
  const closed = new Promise((resolve) => socket.on("close", (code, reason) => resolve({ code, reason: String(reason) })));
  return { socket, closed };
}

test("an idle page is closed and its document freed, a talking one is kept", { timeout: 30000 }, async () => {
  const idle = await openPage();
  const talking = await openPage();
  let stillOpen = true;
  // Ten times within the idle time, so that a busy machine delaying a few keeps it talking.
  const ping = setInterval(() => {
    if (talking.socket.readyState === WebSocket.OPEN) talking.socket.send(JSON.stringify({ type: "ack", batch: 0 }));
  }, 200);
  talking.closed.then(() => { stillOpen = false; });
  try {
    const { code, reason } = await idle.closed;
    assert.equal(code, 1008);
    assert.match(reason, /idle/);
    const freed = await eventually(async () => {
      const m = await server.metrics();
      return m.lumara_open_documents === 1 && m;
    }, { message: "the idle page's document to go" });
    assert.equal(freed.lumara_open_documents, 1);
    assert.ok(stillOpen, "the page that keeps talking stays open");
  } finally {
    clearInterval(ping);
    talking.socket.close();
  }
});
