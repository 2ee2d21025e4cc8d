// The web host's HTTP side against raw TCP clients: traversal in every spelling, oversized
// request lines, headers and bodies, clients that never finish a request, and very many
// connections from one address. The host answers or closes, never serves a file outside its
// client, and keeps serving everyone else.

import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { after, before, test } from "node:test";

import { eventually, startServer } from "./support/lumara_server.mjs";
import { connectTo, rawRequest } from "./support/raw_http.mjs";

let server;

before(async () => {
  server = await startServer();
});

after(async () => {
  await server?.stop();
});

const openDescriptors = () => readdirSync(`/proc/${server.pid}/fd`).length;

const connect = () => connectTo(server.port);
const raw = (text, options) => rawRequest(server.port, text, options);

const get = (target, headers = "") =>
  raw(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${headers}\r\n`);

async function stillServing() {
  const answer = await get("/healthz");
  assert.equal(answer.status, 200, "the host stopped serving");
}

test("no spelling of a path outside the client is served", async () => {
  const targets = [
    "/..", "/../..", "/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/%2E%2E%2F%2E%2E%2Fetc%2Fpasswd",
    "/controls/../../CMakeLists.txt", "/controls/%2e%2e/%2e%2e/CMakeLists.txt", "/%252e%252e/CMakeLists.txt",
    "/..%2f..%2fetc%2fpasswd", "/..\\..\\CMakeLists.txt", "//etc/passwd", "/./../CMakeLists.txt",
    "/index.html%00.js", "/%c0%ae%c0%ae/CMakeLists.txt", "../../etc/passwd", "*",
    "http://127.0.0.1/../../etc/passwd", "/controls/./../../../etc/passwd",
    "/web/index.html", "/proc/self/environ",
  ];
  for (const target of targets) {
    const answer = await get(target);
    assert.ok([400, 404].includes(answer.status) || (answer.status === 0 && answer.closedByServer),
      `${target}: ${answer.data.slice(0, 80)}`);
    assert.doesNotMatch(answer.data, /root:x:0:0|cmake_minimum_required|LUMARA_/, target);
  }
  await stillServing();
});

test("oversized request lines, headers and bodies are refused without taking the host down", async () => {
  const long = "a".repeat(100 * 1024);
  const cases = [
    { name: "request line", text: `GET /${long} HTTP/1.1\r\nHost: x\r\n\r\n` },
    { name: "header value", text: `GET / HTTP/1.1\r\nHost: x\r\nX-Long: ${long}\r\n\r\n` },
    { name: "header count", text: `GET / HTTP/1.1\r\nHost: x\r\n${"X-A: b\r\n".repeat(20000)}\r\n` },
    { name: "body", text: `POST /form HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n${long}` },
    { name: "chunked body", text: `POST /form HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n${"fffff\r\n" + long}` },
    { name: "garbage", text: "\x00\x01\x02\xff\r\n\r\n" },
  ];
  for (const c of cases) {
    const answer = await raw(c.text);
    assert.ok(answer.closedByServer || answer.status >= 400, `${c.name}: ${answer.data.slice(0, 80)}`);
    assert.ok(answer.status < 200 || answer.status >= 400, `${c.name} was accepted: ${answer.status}`);
  }
  await stillServing();
});

test("clients that never finish a request are cut off, and others are served meanwhile",
  { timeout: 90000 }, async () => {
    const descriptorsBefore = openDescriptors();
    const slow = [
      raw("", { timeoutMs: 60000 }),  // connects and says nothing
      raw("GET /form HTTP/1.1\r\nHost: 127.0.0.1\r\n", { timeoutMs: 60000 }),  // never ends the headers
      raw("POST /form HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc", { timeoutMs: 60000 }),
    ];
    await stillServing();
    const answers = await Promise.all(slow);
    for (const answer of answers) {
      assert.ok(answer.closedByServer, "a slow client was kept longer than a minute");
      assert.ok(answer.ms >= 20000, `cut off after only ${answer.ms} ms`);
    }
    await eventually(() => openDescriptors() <= descriptorsBefore, { message: "the descriptors to be closed" });
  });

test("hundreds of connections from one address leave the host serving and are all released",
  { timeout: 60000 }, async () => {
    const descriptorsBefore = openDescriptors();
    const sockets = [];
    try {
      for (let i = 0; i < 400; i++) sockets.push(await connect());
      // Half of them begin a request and stop.
      sockets.slice(0, 200).forEach((s) => s.write("GET / HTTP/1.1\r\n"));
      const started = Date.now();
      await stillServing();
      // The idle connections are held for the host's 30 s request time: a request served only
      // after them would take that long.
      assert.ok(Date.now() - started < 15000, "a normal request waited behind the idle connections");
      const page = await fetch(`${server.origin}/form?p=20|0|demo||oracle|demo|`);
      assert.equal(page.status, 200);
      await page.text();
    } finally {
      for (const socket of sockets) socket.destroy();
    }
    await eventually(() => openDescriptors() <= descriptorsBefore + 2,
      { message: `the descriptors to return to ${descriptorsBefore}` });
  });
