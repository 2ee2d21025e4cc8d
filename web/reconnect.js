// What the page does when its connection drops: it tries again after growing pauses and says
// so, keeps what the user does meanwhile, and once back either replays that, in order, into the
// same document, or, where the document moved on or is gone, drops it and says how much. The
// document moved on for a control when the document sent changes the page never drew and the
// control is not as the page left it.

import { displayName } from "lumara/form_view.js";

const DELAYS_MS = [250, 500, 1000, 2000, 4000, 8000];
const GIVE_UP_AFTER_MS = 5 * 60 * 1000;
const MAX_KEPT = 1000;

// Close codes after which the page tries again: the server going away (1001), a broken
// connection (1006), a server error or restart (1011, 1012, 1013). Any other (1000 a normal
// close, 1008 a refusal or an idle page) ends the page's connection for good.
const RETRY_CODES = new Set([1001, 1006, 1011, 1012, 1013]);

export function retries(code) {
  return RETRY_CODES.has(code);
}

// The pause before attempt n (0-based): doubling up to 8 s, with a little jitter so that many
// pages of one restarted server do not all come back at the same instant.
export function delayBefore(attempt, random = Math.random) {
  const base = DELAYS_MS[Math.min(attempt, DELAYS_MS.length - 1)];
  return Math.round(base * (0.85 + 0.3 * random()));
}

export class Reconnect {
  constructor({ status, open }) {
    this.status = status;
    this.open = open;
    this.attempt = 0;
    this.since = null;
    this.timer = null;
    this.kept = [];  // the user's events while away: { name, kind, payload }
  }

  get active() {
    return this.since !== null;
  }

  // The connection dropped (or a new attempt failed): try again after a pause. False when
  // the page has tried long enough.
  schedule() {
    if (this.since === null) this.since = Date.now();
    if (Date.now() - this.since > GIVE_UP_AFTER_MS) return false;
    const wait = delayBefore(this.attempt++);
    this.status.show(`The connection to the server was lost. Reconnecting in ${Math.ceil(wait / 1000)} s\u2026`);
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.status.show("The connection to the server was lost. Reconnecting\u2026");
      this.open();
    }, wait);
    return true;
  }

  // Keeps an event the user made while away. A text typed into the same field again replaces
  // the one before it: only the latest text of a run of typing matters.
  keep(name, kind, payload) {
    const last = this.kept.at(-1);
    if (kind === "text" && last?.kind === "text" && last.name === name) {
      last.payload = payload;
      return;
    }
    if (this.kept.length < MAX_KEPT) this.kept.push({ name, kind, payload });
    else this.lost = (this.lost ?? 0) + 1;
  }

  // Back with a connection: the events kept, and how many could not even be kept.
  back() {
    clearTimeout(this.timer);
    this.attempt = 0;
    this.since = null;
    const kept = this.kept;
    const overflow = this.lost ?? 0;
    this.kept = [];
    this.lost = 0;
    return { kept, overflow };
  }
}

// "1 change", "3 changes".
export function changes(n) {
  return `${n} change${n === 1 ? "" : "s"}`;
}

// What the page showed of each control when it lost its document: its properties and the
// values it had sent and not yet heard back.
export function controlsAsLeft(view) {
  const left = new Map();
  for (const control of view.controls.values()) {
    left.set(displayName(control), {
      props: JSON.parse(JSON.stringify(control.props)),
      sent: [...(control.echoes?.sent ?? [])],
    });
  }
  return left;
}

// True when the document holds control as the page left it: every property the same, or a
// text or value that is one the page itself had sent (the document's answer to the user).
export function stillAsLeft(left, control) {
  if (!left || !control) return false;
  const names = new Set([...Object.keys(left.props), ...Object.keys(control.props)]);
  for (const name of names) {
    const was = JSON.stringify(left.props[name]);
    const now = JSON.stringify(control.props[name]);
    if (was === now) continue;
    const own = (name === "Text" || name === "Value") && left.sent.some((v) => JSON.stringify(v) === now);
    if (!own) return false;
  }
  return true;
}
