// Keeps the page's copy of a document's control tree and draws it: one element per control,
// placed at its twips converted to CSS pixels inside its container's element.
//
// A batch updates the copy at once; the elements follow at the next animation frame, so that
// batches arriving within one frame cost one round of drawing and one layout. A new control
// that lies in sight has its element made as its batch is read, so that while a big window's
// batches are still coming the page makes what it will show; the element joins the document
// with the frame. A new control that lies out of sight is made after that frame is on screen,
// in short slices between which the page takes the next batches, so what lies in the window
// shows first. Drawing reads no layout: where a control lies comes from its own and its
// containers' properties.

import { drawingFor } from "lumara/controls/index.js";
import { pixelsX, pixelsY, placeBox } from "lumara/geometry.js";
import { escapeAttribute, parseElements } from "lumara/markup.js";

export function displayName(control) {
  return control.index === null || control.index === undefined
    ? control.name
    : `${control.name}(${control.index})`;
}

// The marks every control's element carries besides the class that places it: its display name
// and its control class, as attributes of its markup.
function marksOf(control) {
  return ` data-control="${escapeAttribute(control.shown)}" data-class="${escapeAttribute(control.cls)}"`;
}

// The property of a control's element that holds the control, for the events on the root (a
// property rather than a weak map: a big window's thousands of entries would weigh on every
// collection of young objects).
const CONTROL = Symbol("control");

// What is pending for a control that has no element yet: it is drawn whole when it is made, so
// what changed on it before is not kept. Shared by all such controls and never added to.
const WHOLE = new Set();

// The events the view takes on its root for every control's element; each goes to the drawing of
// the innermost control it happened in.
const CONTROL_EVENTS = ["click", "change", "input", "keydown", "pointerdown", "mousedown", "focusout"];

// Z-indexes start high so that controls sent behind their siblings stay positive.
const kStackBase = 100000;
// How long one slice of out-of-sight drawing may take before the page takes its next task.
const kSliceMs = 12;
// How many out-of-sight controls a slice makes with each pass of the parser.
const kSliceControls = 128;
// A drawing of at least kBigDraw controls waits while the host says more batches follow at once,
// for at most kBurstWaitMs, so that a window sent in several batches is drawn in one frame
// rather than a frame for each.
const kBigDraw = 200;
const kBurstWaitMs = 100;

// New controls next to one another among their container's children, held for drawing later
// behind one placeholder: members are in their order; one that left (destroyed, gone in alone,
// held elsewhere) no longer names the run as where it is held.
class HeldRun {
  constructor(comment) {
    this.comment = comment;
    this.members = [];
  }
}

export class FormView {
  // root: the element standing for the document; onEvent(control, kind, payload) is called
  // when the user acts on a control (never for a value the view was told).
  constructor(root, onEvent = () => {}) {
    this.root = root;
    this.onEvent = onEvent;
    this.twipsPerPixelX = 15;
    this.twipsPerPixelY = 15;
    this.controls = new Map();
    this.byName = new Map();  // display name -> control
    // Per control to draw: the properties changed since its element was drawn (WHOLE while it
    // has none).
    this.dirty = new Map();
    // Controls created since the last batch was read.
    this.created = [];
    // New controls hidden or outside the window (by id), made once the frame showing the rest
    // is on screen; a placeholder keeps the place of each run of them among their siblings.
    this.later = new Map();
    this.laterTask = null;
    // The placeholders' runs made since the held controls last went in, and per container
    // element the run last made in it, which a next held child joins while it is still last.
    this.runs = [];
    this.lastRunIn = new Map();
    // Controls drawn out of sight, put into their containers together once none is left.
    this.unattached = [];
    this.moreComing = false;
    this.waitingSince = null;
    this.frame = null;
    // Per container: the z-index of its front-most and back-most child, so that a control
    // brought to the front or sent behind takes one step past them.
    this.stackEnds = new Map();
    // Called after each round of drawing, with the controls it drew and whether nothing is
    // held back for later.
    this.afterDraw = [];
    for (const type of CONTROL_EVENTS) root.addEventListener(type, (event) => this.dispatch(event));
  }

  dispatch(event) {
    const e = event.target?.closest?.("[data-control]");
    const control = e?.[CONTROL];
    if (!control || this.controls.get(control.id) !== control) return;
    control.drawing.on?.[event.type]?.(control, event, this.actions(control).send);
  }

  setScale(x, y) {
    this.twipsPerPixelX = x > 0 ? x : 15;
    this.twipsPerPixelY = y > 0 ? y : 15;
  }

  // Applies one batch of changes; every control it touched is drawn once, at the next frame.
  // more: the host said more batches follow at once.
  applyBatch(changes, { more = false } = {}) {
    for (let i = 0; i < changes.length; i++) this.apply(changes[i]);
    this.makeNewInSight();
    this.moreComing = more;
    this.requestFrame();
  }

  // Makes the elements of the controls created since the last round that lie in sight, without
  // putting them in: the frame does (and draws what changed on them meanwhile).
  makeNewInSight() {
    const created = this.created;
    this.created = [];
    this.viewport = { width: window.innerWidth, height: window.innerHeight };
    const inSight = created.filter((control) => this.dirty.has(control.id) && !control.element &&
      this.controls.get(control.id) === control && this.inSight(control));
    this.viewport = null;
    this.build(inSight);
  }

  requestFrame() {
    if (this.frame !== null || this.dirty.size === 0) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = null;
      if (this.waitForMore()) this.requestFrame();
      else this.drawDirty();
    });
  }

  waitForMore() {
    if (!this.moreComing || this.dirty.size < kBigDraw) return false;
    const now = performance.now();
    this.waitingSince ??= now;
    return now - this.waitingSince < kBurstWaitMs;
  }

  // Draws what is pending now (before a message box, a script's result, a snapshot).
  flush() {
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = null;
    this.drawDirty(false);
    this.drawLater(Infinity);
  }

  // Forgets every control and takes its element away (the whole tree is drawn again next).
  clear() {
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = null;
    for (const control of this.controls.values()) control.element?.remove();
    for (const run of this.runs) run.comment.remove();
    this.controls.clear();
    this.byName.clear();
    this.dirty.clear();
    this.later.clear();
    this.created = [];
    this.unattached = [];
    this.runs = [];
    this.lastRunIn.clear();
    this.stackEnds.clear();
  }

  apply(change) {
    switch (change.op) {
      case "create": return this.create(change);
      case "set": return this.set(change.id, change.prop, change.value);
      case "reparent": return this.reparent(change.id, change.container);
      case "zorder":
        return Array.isArray(change.order)
          ? this.restack(change.container, change.order)
          : this.moveInStack(change.container, change.id, change.position);
      case "destroy": return this.destroy(change.id);
      default: return undefined;  // refresh: the browser repaints by itself
    }
  }

  // The control keeps the change's props as its own: a change is applied once.
  create({ id, name, index, cls, container, props }) {
    if (this.controls.has(id)) this.destroy(id);
    const control = {
      id, name, index, cls, container: container ?? null, props: props ?? {},
      drawing: drawingFor(cls), element: null, placed: false, held: null, z: null, view: this,
      shown: "",
    };
    // Its display name, for its marks and the look-up by name: a control keeps its name.
    const shown = (control.shown = displayName(control));
    this.controls.set(id, control);
    this.created.push(control);
    if (!this.byName.has(shown)) this.byName.set(shown, control);
    this.moveInStack(control.container, id, 0);  // a new control lies in front
    this.markDirty(control, null);
  }

  set(id, prop, value) {
    const control = this.controls.get(id);
    if (!control) return;
    control.props[prop] = value;
    this.markDirty(control, prop);
  }

  reparent(id, container) {
    const control = this.controls.get(id);
    if (!control) return;
    control.container = container ?? null;
    control.placed = false;
    this.markDirty(control, "Container");
  }

  stackEndsOf(container) {
    const key = container ?? null;
    let ends = this.stackEnds.get(key);
    if (!ends) {
      ends = { front: kStackBase, back: kStackBase };
      this.stackEnds.set(key, ends);
    }
    return ends;
  }

  setZ(control, z) {
    if (control.z === z) return;
    control.z = z;
    this.markDirty(control, "ZOrder");
  }

  // The container's whole order, back to front.
  restack(container, order) {
    const ends = this.stackEndsOf(container);
    order.forEach((id, position) => {
      const control = this.controls.get(id);
      if (control) this.setZ(control, kStackBase + position);
    });
    ends.front = kStackBase + order.length;
    ends.back = kStackBase;
  }

  // position 0: in front of the container's other children; 1: behind them.
  moveInStack(container, id, position) {
    const control = this.controls.get(id);
    if (!control) return;
    const ends = this.stackEndsOf(container);
    this.setZ(control, position === 1 ? --ends.back : ++ends.front);
  }

  destroy(id) {
    const control = this.controls.get(id);
    if (!control) return;
    control.element?.remove();
    // Its run's placeholder stays for the others held with it; the run goes in without it.
    control.held = null;
    this.controls.delete(id);
    const name = control.shown;
    if (this.byName.get(name) === control) {
      this.byName.delete(name);
      for (const other of this.controls.values()) {
        if (other.shown === name) {
          this.byName.set(name, other);
          break;
        }
      }
    }
    this.dirty.delete(id);
    this.later.delete(id);
  }

  containerElement(containerId) {
    if (containerId === null) return this.root;
    const container = this.controls.get(containerId);
    if (!container) return this.root;
    if (!container.element) this.build([container]);
    return container.element;
  }

  findByName(name) {
    return this.byName.get(name) ?? null;
  }

  // The client area of a container in CSS pixels, from its properties (the document's: the
  // page's client area).
  clientSizeOf(containerId) {
    const container = containerId === null ? undefined : this.controls.get(containerId);
    if (!container) return this.viewport ?? { width: window.innerWidth, height: window.innerHeight };
    return { width: pixelsX(container, container.props.Width), height: pixelsY(container, container.props.Height) };
  }

  markDirty(control, prop) {
    let props = this.dirty.get(control.id);
    if (!control.element) {
      if (props === undefined) this.dirty.set(control.id, WHOLE);
      return;
    }
    if (props === undefined || props === WHOLE) this.dirty.set(control.id, (props = new Set()));
    props.add(prop);
  }

  // Makes the elements of new controls, drawn as they are now and placed in their boxes: their
  // drawings' markup, parsed at once, then what markup cannot say (a box, a mixed check).
  build(controls) {
    if (controls.length === 0) return;
    let html = "";
    for (let i = 0; i < controls.length; i++) html += controls[i].drawing.markup(controls[i], marksOf(controls[i]));
    const elements = parseElements(html);
    // Each drawing's markup is one element; anything else would give controls others' elements.
    if (elements.length !== controls.length) throw new Error("a control's markup is not one element");
    for (let i = 0; i < controls.length; i++) {
      const control = controls[i];
      this.own(control, elements[i]);
      control.drawing.adopt?.(control);
      (control.drawing.place ?? placeBox)(control);
    }
  }

  // Makes e the control's element (a drawing that replaces its element tells the view so).
  own(control, e) {
    control.element = e;
    e[CONTROL] = control;
  }

  // deferring: a new control out of sight waits behind a placeholder for drawLater, which runs
  // in a task queued from this frame, so after the frame is on screen.
  drawDirty(deferring = true) {
    const drawn = [];
    const joining = [];
    this.waitingSince = null;
    this.viewport = { width: window.innerWidth, height: window.innerHeight };
    // forEach rather than for...of: no [id, changed] pair is made for each of a big window's
    // thousands of controls.
    this.dirty.forEach((changed, id) => {
      const control = this.controls.get(id);
      if (!control) return;
      if (!control.element && deferring && !this.inSight(control)) {
        // What went before it goes in first, so its placeholder comes after those elements.
        this.attachAll(joining);
        joining.length = 0;
        this.holdPlace(control);
        return;
      }
      this.draw(control, changed, joining);
      drawn.push(control);
    });
    this.attachAll(joining);
    this.dirty.clear();
    this.viewport = null;
    if (this.later.size > 0) this.scheduleLater();
    if (drawn.length > 0) for (const listener of this.afterDraw) listener(drawn, this.later.size === 0);
  }

  // The next slice of out-of-sight drawing, as a task of its own (a message to the page
  // itself: unlike a nested timer it is not held back).
  scheduleLater() {
    if (this.laterTask !== null) return;
    if (!this.laterChannel) {
      this.laterChannel = new MessageChannel();
      this.laterChannel.port1.onmessage = () => {
        if (this.laterTask === null) return;
        this.laterTask = null;
        this.drawLater(kSliceMs);
      };
    }
    this.laterTask = true;
    this.laterChannel.port2.postMessage(null);
  }

  // Draws the controls held back, for at most budgetMs; the rest wait for the next slice.
  drawLater(budgetMs) {
    this.laterTask = null;
    const started = performance.now();
    const drawn = [];
    while (this.later.size > 0 && performance.now() - started <= budgetMs) {
      const slice = [];
      for (const control of this.later.values()) {
        this.later.delete(control.id);
        slice.push(control);
        if (slice.length === kSliceControls) break;
      }
      // The new ones among them are made with one pass of the parser, drawn as they are now.
      this.build(slice.filter((control) => !control.element));
      for (const control of slice) {
        this.draw(control, WHOLE, this.unattached);
        drawn.push(control);
      }
    }
    if (this.later.size > 0) this.scheduleLater();
    else this.attachDrawn();
    if (drawn.length > 0) for (const listener of this.afterDraw) listener(drawn, this.later.size === 0);
  }

  // Draws the control's element, then puts it in its container (or, given a list, leaves it on
  // it to be put in later), so that its content and style are set before it joins the document.
  draw(control, changed, putLater = null) {
    this.later.delete(control.id);
    // A control just made, or made as its batch was read, may have nothing new since.
    if (!control.element) {
      this.build([control]);
    } else if (changed.size > 0) {
      control.drawing.update(control, changed);
      (control.drawing.place ?? placeBox)(control);
    }
    if (control.placed) return;
    if (putLater) putLater.push(control);
    else this.attach(control);
  }

  // Puts the control's element in its container: where its run holds its place, or last.
  attach(control) {
    const parent = this.containerElement(control.container);
    const run = control.held;
    control.held = null;
    if (run?.comment.parentNode === parent) this.takeFromRun(run, control);
    else parent.appendChild(control.element);
    control.placed = true;
  }

  // Puts the controls' elements in their containers, in order. Elements going one after another
  // to the end of the same container go in together, as one fragment: one insertion rather than
  // one for each of a big window's controls.
  attachAll(controls) {
    let parent = null;
    let fragment = null;
    const flush = () => {
      if (fragment?.firstChild) parent.appendChild(fragment);
    };
    for (let i = 0; i < controls.length; i++) {
      const control = controls[i];
      if (control.placed) continue;
      const into = this.containerElement(control.container);
      if (control.held?.comment.parentNode === into) {
        flush();
        this.attach(control);
        continue;
      }
      if (into !== parent) {
        flush();
        parent = into;
      }
      fragment ??= document.createDocumentFragment();
      control.held = null;
      fragment.appendChild(control.element);
      control.placed = true;
    }
    flush();
  }

  // Puts one control of a run in before the rest of its run: the run's placeholder keeps the
  // place of those before it, a new one that of those after it.
  takeFromRun(run, control) {
    const at = run.members.indexOf(control);
    let heldBefore = false;
    for (let i = 0; i < at && !heldBefore; i++) heldBefore = run.members[i].held === run;
    if (!heldBefore) {
      run.members.splice(0, at + 1);
      run.comment.before(control.element);
      return;
    }
    const rest = new HeldRun(document.createComment(""));
    rest.members = run.members.splice(at);
    rest.members.shift();
    for (const member of rest.members) if (member.held === run) member.held = rest;
    run.comment.after(control.element, rest.comment);
    this.runs.push(rest);
  }

  // Puts in every control drawn out of sight: each run at once where its placeholder stands.
  attachDrawn() {
    const waiting = this.unattached;
    const runs = this.runs;
    this.unattached = [];
    this.runs = [];
    this.lastRunIn.clear();
    for (const control of waiting) {
      if (control.placed || this.controls.get(control.id) !== control) continue;
      const run = control.held;
      if (run?.comment.parentNode === this.containerElement(control.container)) continue;
      this.attach(control);
    }
    for (const run of runs) {
      const elements = document.createDocumentFragment();
      for (const member of run.members) {
        if (member.held !== run || !member.element) continue;
        member.held = null;
        elements.appendChild(member.element);
        member.placed = true;
      }
      run.comment.replaceWith(elements);
    }
  }

  // Keeps a new control for drawing later, its place among its siblings held by a placeholder
  // it shares with the new siblings held just before it.
  holdPlace(control) {
    this.later.set(control.id, control);
    const parent = this.containerElement(control.container);
    const was = control.held;
    if (was?.comment.parentNode === parent) return;
    // Held in another container before: it leaves that run, so that it is never twice in one.
    if (was) was.members.splice(was.members.indexOf(control), 1);
    let run = this.lastRunIn.get(parent);
    if (!run || parent.lastChild !== run.comment) {
      run = new HeldRun(document.createComment(""));
      parent.appendChild(run.comment);
      this.runs.push(run);
      this.lastRunIn.set(parent, run);
    }
    run.members.push(control);
    control.held = run;
  }

  // Whether the control is shown and some of it lies within the window, from its own and its
  // containers' properties alone (no layout is read).
  inSight(control) {
    let left = 0, top = 0;
    for (let c = control, hops = 0; c && hops < 64; c = this.controls.get(c.container), hops++) {
      if (!c.props.Visible) return false;
      const line = c.cls === "Line";
      left += pixelsX(c, line ? Math.min(c.props.X1, c.props.X2) : c.props.Left);
      top += pixelsY(c, line ? Math.min(c.props.Y1, c.props.Y2) : c.props.Top);
      if (c.container === null) break;
    }
    const p = control.props;
    const line = control.cls === "Line";
    const width = pixelsX(control, line ? Math.abs(p.X2 - p.X1) : p.Width);
    const height = pixelsY(control, line ? Math.abs(p.Y2 - p.Y1) : p.Height);
    const { width: clientWidth, height: clientHeight } = this.clientSizeOf(null);
    return left < clientWidth && top < clientHeight && left + width >= 0 && top + height >= 0;
  }

  actions(control) {
    return {
      send: (kind, payload = {}) => this.onEvent(control, kind, payload),
    };
  }
}
