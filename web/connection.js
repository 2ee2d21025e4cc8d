// The page's WebSocket to its document: says hello with the page's address and size, applies
// the change batches and acknowledges them, shows message boxes, answers page-script calls,
// and sends the user's events.

import { addressAsTyped } from "lumara/address.js";
import { readChanges } from "lumara/change_reader.js";
import { displayName } from "lumara/form_view.js";
import { pageToken, socketUrl } from "lumara/page_base.js";

export class Connection {
  constructor({ view, boxes, status, url = socketUrl() }) {
    this.view = view;
    this.boxes = boxes;
    this.status = status;
    this.url = url;
    this.documentId = null;
    this.pending = new Map();
    this.nextCall = 1;
    this.outbox = [];
    this.refused = null;
    this.toldSize = null;  // the client size the document was last told
  }

  open() {
    this.status.show("Opening the form\u2026");
    this.socket = new WebSocket(this.url);
    this.socket.addEventListener("open", () => {
      const root = this.view.root;
      this.toldSize = { width: root.clientWidth, height: root.clientHeight };
      this.socket.send(JSON.stringify({
        type: "hello", address: addressAsTyped(location.href), ...this.toldSize, token: pageToken(),
      }));
    });
    this.socket.addEventListener("message", (event) => this.receive(event.data));
    this.socket.addEventListener("close", () => this.closed());
  }

  receive(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch {
      return;
    }
    switch (message.type) {
      case "welcome":
        this.documentId = message.doc;
        this.view.setScale(message.twips_per_pixel_x, message.twips_per_pixel_y);
        this.status.hide();
        for (const queued of this.outbox.splice(0)) this.socket.send(queued);
        break;
      case "batch":
        this.view.applyBatch(readChanges(message.changes));
        this.socket.send(JSON.stringify({ type: "ack", batch: message.batch }));
        break;
      case "message_box":
        this.view.flush();
        this.status.hide();
        this.boxes.show(message.text, message.title).then(() => {
          this.sendNow({ type: "message_box_closed", box: message.box });
        });
        break;
      case "result":
        this.view.flush();
        this.settle(message);
        break;
      case "busy":
        this.status.show("Connecting to the database\u2026");
        break;
      case "idle":
        this.status.hide();
        break;
      case "refused":
        this.refused = message.reason;
        break;
      default:
        break;
    }
  }

  settle(message) {
    const waiting = this.pending.get(message.call);
    if (!waiting) return;
    this.pending.delete(message.call);
    if ("error" in message) waiting.reject(new Error(message.error));
    else waiting.resolve(message.value);
  }

  // A page-script call; resolves with the method's result.
  call(method, args) {
    const call = this.nextCall++;
    return new Promise((resolve, reject) => {
      if (this.socket?.readyState > WebSocket.OPEN) {
        reject(new Error("The connection to the server is closed"));
        return;
      }
      this.pending.set(call, { resolve, reject });
      this.sendWhenReady({ type: "call", call, method, args });
    });
  }

  event(control, kind, payload) {
    if (!this.documentId) return;
    this.sendNow({ type: "event", doc: this.documentId, kind, control: displayName(control), ...payload });
  }

  // The client area settled at a new size.
  resize(width, height) {
    if (!this.documentId || this.socket?.readyState !== WebSocket.OPEN) return;
    this.toldSize = { width, height };
    this.sendNow({ type: "resize", width, height });
  }

  sendNow(message) {
    if (this.socket?.readyState === WebSocket.OPEN) this.socket.send(JSON.stringify(message));
  }

  sendWhenReady(message) {
    if (this.documentId && this.socket.readyState === WebSocket.OPEN) {
      this.socket.send(JSON.stringify(message));
    } else {
      this.outbox.push(JSON.stringify(message));
    }
  }

  closed() {
    for (const waiting of this.pending.values()) {
      waiting.reject(new Error("The connection to the server was lost"));
    }
    this.pending.clear();
    this.documentId = null;
    this.status.lost(this.refused
      ? `The server refused this page: ${this.refused}.`
      : "The connection to the server was lost. Reload the page to open the form again.");
  }
}
