// The page's WebSocket to its document: says hello with the page's address and size, applies
// the change batches and acknowledges them, shows message boxes, answers page-script calls,
// and sends the user's events. When the connection drops it comes back to the same document
// (see reconnect.js), or to a new one when that is gone.

import { addressAsTyped } from "lumara/address.js";
import { readChanges } from "lumara/change_reader.js";
import { displayName } from "lumara/form_view.js";
import { pageToken, socketUrl } from "lumara/page_base.js";
import { changes, controlsAsLeft, Reconnect, retries, stillAsLeft } from "lumara/reconnect.js";

const CARRIED_NOTICE = "lumara-notice";

function reopenedNotice(lost) {
  return "The form was reopened: the server no longer had it (it restarted, or the connection " +
    "was lost for too long)" + (lost > 0 ? `. ${changes(lost)} made meanwhile could not be kept.` : ".");
}

// A notice kept in the tab's session storage across a reload; false when storage is not to be had.
function carryNotice(text) {
  try {
    sessionStorage.setItem(CARRIED_NOTICE, text);
    return true;
  } catch {
    return false;
  }
}

function takeCarriedNotice() {
  try {
    const text = sessionStorage.getItem(CARRIED_NOTICE);
    sessionStorage.removeItem(CARRIED_NOTICE);
    return text;
  } catch {
    return null;
  }
}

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
    this.lastDocument = null;  // the document this page had, to come back to
    this.lastBatch = 0;  // the number of the last batch drawn
    this.replay = null;  // the events to replay once a resumed document has drawn
    this.reconnect = new Reconnect({ status, open: () => this.connect() });
    // A page that is closed or left says goodbye, so its document goes at once rather than
    // waiting for the page to come back.
    addEventListener("pagehide", () => {
      this.leaving = true;
      this.socket?.close(1000, "The page was closed");
    });
  }

  open() {
    this.status.show("Opening the form\u2026");
    this.connect();
  }

  connect() {
    const socket = new WebSocket(this.url);
    this.socket = socket;
    socket.addEventListener("open", () => {
      const root = this.view.root;
      this.toldSize = { width: root.clientWidth, height: root.clientHeight };
      const hello = {
        type: "hello", address: addressAsTyped(location.href), ...this.toldSize, token: pageToken(),
      };
      if (this.lastDocument) Object.assign(hello, { resume: this.lastDocument, batch: this.lastBatch });
      socket.send(JSON.stringify(hello));
    });
    socket.addEventListener("message", (event) => {
      if (socket === this.socket) this.receive(event.data);
    });
    socket.addEventListener("close", (event) => {
      if (socket === this.socket) this.closed(event.code);
    });
  }

  welcome(message) {
    const wasAway = this.reconnect.active || message.resumed || message.reopened;
    this.documentId = message.doc;
    this.lastDocument = message.doc;
    this.view.setScale(message.twips_per_pixel_x, message.twips_per_pixel_y);
    if (!wasAway) {
      const carried = takeCarriedNotice();
      if (carried) this.status.notice(carried);
      else this.status.hide();
    } else {
      // The whole tree comes next: the page draws it from nothing, and the box that is open
      // now, if any, comes again.
      const { kept, overflow } = this.reconnect.back();
      const left = controlsAsLeft(this.view);
      this.view.clear();
      this.boxes.dismissAll();
      this.lastBatch = 0;
      if (message.resumed) {
        this.replay = { kept, overflow, left };
        this.status.show("Reconnected. Bringing the form up to date\u2026");
      } else {
        this.status.notice(reopenedNotice(kept.length + overflow));
      }
    }
    for (const queued of this.outbox.splice(0)) this.socket.send(queued);
  }

  // The resumed document drew its whole tree: what the user did meanwhile goes to it in order,
  // unless the document moved on since the page last drew it, or a control is gone.
  resumed(message) {
    const { kept, overflow, left } = this.replay ?? { kept: [], overflow: 0, left: new Map() };
    this.replay = null;
    this.view.flush();
    let dropped = overflow;
    for (const { name, kind, payload } of kept) {
      const control = this.view.findByName(name);
      const movedOn = message.moved_on && !stillAsLeft(left.get(name), control);
      if (movedOn || !control || !control.props.Visible) {
        dropped++;
        continue;
      }
      this.sendNow({ type: "event", doc: this.documentId, kind, control: name, ...payload });
    }
    if (dropped > 0) {
      this.status.notice(`Reconnected. The form changed while the connection was lost, so ${changes(dropped)} ` +
        "made meanwhile could not be applied.");
    } else {
      this.status.hide();
    }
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
        this.welcome(message);
        break;
      case "resumed":
        this.resumed(message);
        break;
      case "batch":
        // Acknowledged first, so that the server sends the next batch while this one is read.
        this.socket.send(JSON.stringify({ type: "ack", batch: message.batch }));
        this.view.applyBatch(readChanges(message.changes), { more: message.more === true });
        if (Number.isInteger(message.batch)) this.lastBatch = message.batch;
        break;
      case "message_box":
        this.view.flush();
        if (!this.replay) this.status.hide();
        this.boxes.show(message.text, message.title).then((closedByUser) => {
          if (closedByUser) this.sendNow({ type: "message_box_closed", box: message.box });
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
        this.reloadCures = message.reload === true;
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
    if (this.replay) {
      this.replay.kept.push({ name: displayName(control), kind, payload });
      return;
    }
    if (this.reconnect.active) {
      this.reconnect.keep(displayName(control), kind, payload);
      return;
    }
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

  closed(code) {
    for (const waiting of this.pending.values()) {
      waiting.reject(new Error("The connection to the server was lost"));
    }
    this.pending.clear();
    this.documentId = null;
    if (this.leaving) return;
    // Coming back to a server that no longer knows this page (it restarted): the page is
    // loaded again, at the same address, for a new token; the notice goes across with it.
    // A page that never had a document is not reloaded, so a refusal cannot loop.
    if (this.refused && this.reloadCures && (this.lastDocument || this.reconnect.active)) {
      const { kept, overflow } = this.reconnect.back();
      if (carryNotice(reopenedNotice(kept.length + overflow))) {
        this.status.show("Reopening the form\u2026");
        location.reload();
        return;
      }
    }
    const comesBack = !this.refused && retries(code) && (this.lastDocument || this.reconnect.active);
    if (comesBack && this.reconnect.schedule()) return;
    this.status.lost(this.refused
      ? `The server refused this page: ${this.refused}.`
      : "The connection to the server was lost. Reload the page to open the form again.");
  }
}
