// One page of the web host as the load runs drive it: it fetches the page (for its page token),
// opens the WebSocket, says hello and answers what the browser client answers (every batch is
// acknowledged, every message box closed). Batches are read with the client's own change
// reader, so a page sees the same changes a browser applies.
//
//   const page = new BenchPage(server, "/form?p=...", { onError: (why) => ... });
//   await page.open();            // resolves once the window is drawn
//   page.event("tab", "SSTab1(0)", 1);
//   await page.barrier();         // resolves once that event is drawn
//   page.close();
//
// `server` is { port, origin } of a running `lumara serve`, or of a proxy in front of hosts:
// then with socketUrl (its page socket, e.g. wss://.../forms/ws) and pageBase (the origin and
// base path the page is fetched under). A page-script call sent after
// anything returns once everything before it has been run and its batches sent, so its result
// marks the end of the drawing (barrier()).

import WebSocket from "ws";

import { pageHello } from "../../tests/browser/support/lumara_server.mjs";
import { readChanges } from "../../web/change_reader.js";

const STEP_LIMIT_MS = 30000;

export class BenchPage {
  // options.onError(why): told of every refusal, unexpected box, socket error and drop;
  // options.expectedBoxes: message box texts that are part of the window, closed silently;
  // options.keepControls: keep each control's properties by display name (control(name));
  // options.stepLimitMs: how long open() and barrier() wait;
  // options.headers: sent with the page and its socket (a balancer's routing cookie).
  constructor(server, address, options = {}) {
    this.server = server;
    this.headers = options.headers ?? {};
    this.address = address;
    this.onError = options.onError ?? (() => {});
    this.expectedBoxes = options.expectedBoxes ?? new Set();
    this.controls = options.keepControls ? new Map() : null;
    this.byId = new Map();
    this.stepLimitMs = options.stepLimitMs ?? STEP_LIMIT_MS;
    this.nextCall = 1;
    this.calls = new Map();
    this.doc = null;
    this.bytes = 0;    // bytes of every message received
    this.creates = 0;  // controls created so far
  }

  // Fetches the page, opens the socket and says hello; resolves once the window is drawn.
  async open({ width = 800, height = 600 } = {}) {
    const hello = await pageHello(this.server.pageBase ?? this.server.origin, this.address,
      { width, height, headers: this.headers });
    await new Promise((resolve, reject) => {
      const url = this.server.socketUrl ?? `ws://127.0.0.1:${this.server.port}/ws`;
      this.socket = new WebSocket(url, { origin: this.server.origin, headers: this.headers });
      const timer = setTimeout(() => reject(new Error("the socket did not open in time")), this.stepLimitMs);
      timer.unref();
      this.socket.on("open", () => {
        clearTimeout(timer);
        resolve();
      });
      this.socket.on("error", (error) => {
        clearTimeout(timer);
        this.onError(`socket: ${error.message}`);
        reject(error);
      });
      this.socket.on("close", (code, reason) => {
        if (this.closing) return;
        const why = `closed by the server: ${code} ${reason}`;
        this.onError(why);
        clearTimeout(timer);
        reject(new Error(why));
        for (const waiting of this.calls.values()) waiting.reject(new Error(why));
        this.calls.clear();
      });
      this.socket.on("message", (data) => this.receive(data));
    });
    this.send(hello);
    await this.barrier();
  }

  receive(data) {
    this.bytes += data.length;
    const message = JSON.parse(String(data));
    switch (message.type) {
      case "welcome":
        this.doc = message.doc;
        break;
      case "batch":
        this.apply(readChanges(message.changes));
        this.send({ type: "ack", batch: message.batch });
        break;
      case "message_box":
        if (!this.expectedBoxes.has(message.text)) this.onError(`message box: ${message.text}`);
        this.send({ type: "message_box_closed", box: message.box });
        break;
      case "refused":
        this.onError(`refused: ${message.reason}`);
        break;
      case "result": {
        const waiting = this.calls.get(message.call);
        this.calls.delete(message.call);
        waiting?.resolve(message);
        break;
      }
      default:
        break;
    }
  }

  apply(changes) {
    for (const change of changes) {
      if (change.op === "create") {
        this.creates++;
        if (!this.controls) continue;
        const entry = { id: change.id, props: { ...change.props } };
        this.byId.set(change.id, entry);
        this.controls.set(change.index === null ? change.name : `${change.name}(${change.index})`, entry);
      } else if (change.op === "set" && this.byId.has(change.id)) {
        this.byId.get(change.id).props[change.prop] = change.value;
      }
    }
  }

  // The properties of the control with this display name ("Name" or "Name(index)"), when the
  // page keeps them.
  control(name) {
    return this.controls?.get(name)?.props;
  }

  send(message) {
    if (this.socket?.readyState === WebSocket.OPEN) this.socket.send(JSON.stringify(message));
  }

  event(kind, control, value) {
    this.send({ type: "event", doc: this.doc, kind, control, value });
  }

  // Resolves once everything sent before it has been run and drawn.
  barrier() {
    const call = this.nextCall++;
    const done = new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.calls.delete(call);
        reject(new Error("step timed out"));
      }, this.stepLimitMs);
      timer.unref();
      this.calls.set(call, {
        resolve: (message) => {
          clearTimeout(timer);
          resolve(message);
        },
        reject: (error) => {
          clearTimeout(timer);
          reject(error);
        },
      });
    });
    this.send({ type: "call", call, method: "ItemCount", args: ["a", "|"] });
    return done;
  }

  close() {
    this.closing = true;
    this.socket?.close();
  }

  // Drops the connection without a closing handshake, as a page that goes away does.
  terminate() {
    this.closing = true;
    this.socket?.terminate();
  }
}
