// Keeps the page's copy of a document's control tree and draws it: one element per control,
// placed at its twips converted to CSS pixels inside its container's element.
//
// A batch updates the copy at once; the elements follow at the next animation frame, so that
// batches arriving within one frame cost one round of drawing and one layout.

import { drawingFor } from "lumara/controls/index.js";
import { placeBox } from "lumara/geometry.js";

export function displayName(control) {
  return control.index === null || control.index === undefined
    ? control.name
    : `${control.name}(${control.index})`;
}

// Z-indexes start high so that controls sent behind their siblings stay positive.
const kStackBase = 100000;

export class FormView {
  // root: the element standing for the document; onEvent(control, kind, payload) is called
  // when the user acts on a control (never for a value the view was told).
  constructor(root, onEvent = () => {}) {
    this.root = root;
    this.onEvent = onEvent;
    this.twipsPerPixelX = 15;
    this.twipsPerPixelY = 15;
    this.controls = new Map();
    this.dirty = new Map();
    this.frame = null;
    // Per container: the z-index of its front-most and back-most child, so that a control
    // brought to the front or sent behind takes one step past them.
    this.stackEnds = new Map();
    // Called after each round of drawing, with the controls it drew.
    this.afterDraw = [];
  }

  setScale(x, y) {
    this.twipsPerPixelX = x > 0 ? x : 15;
    this.twipsPerPixelY = y > 0 ? y : 15;
  }

  // Applies one batch of changes; every control it touched is drawn once, at the next frame.
  applyBatch(changes) {
    for (const change of changes) this.apply(change);
    if (this.frame === null && this.dirty.size > 0) {
      this.frame = requestAnimationFrame(() => {
        this.frame = null;
        this.drawDirty();
      });
    }
  }

  // Draws what is pending now (before a message box, a script's result, a snapshot).
  flush() {
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = null;
    this.drawDirty();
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

  create({ id, name, index, cls, container, props }) {
    if (this.controls.has(id)) this.destroy(id);
    const control = {
      id, name, index, cls, container: container ?? null, props: { ...props },
      drawing: drawingFor(cls), element: null, placed: false, z: "", view: this,
    };
    this.controls.set(id, control);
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
      if (control) this.setZ(control, String(kStackBase + position));
    });
    ends.front = kStackBase + order.length;
    ends.back = kStackBase;
  }

  // position 0: in front of the container's other children; 1: behind them.
  moveInStack(container, id, position) {
    const control = this.controls.get(id);
    if (!control) return;
    const ends = this.stackEndsOf(container);
    this.setZ(control, String(position === 1 ? --ends.back : ++ends.front));
  }

  destroy(id) {
    const control = this.controls.get(id);
    if (!control) return;
    control.element?.remove();
    this.controls.delete(id);
    this.dirty.delete(id);
  }

  containerElement(containerId) {
    if (containerId === null) return this.root;
    const container = this.controls.get(containerId);
    if (!container) return this.root;
    if (!container.element) this.build(container);
    return container.element;
  }

  findByName(name) {
    for (const control of this.controls.values()) if (displayName(control) === name) return control;
    return null;
  }

  markDirty(control, prop) {
    let props = this.dirty.get(control.id);
    if (!props) this.dirty.set(control.id, (props = new Set()));
    props.add(prop);
  }

  build(control) {
    const e = control.drawing.create(control, this.actions(control));
    e.setAttribute("class", `${e.getAttribute("class") ?? ""} lumara-control`);
    e.setAttribute("data-control", displayName(control));
    e.setAttribute("data-class", control.cls);
    control.element = e;
  }

  drawDirty() {
    const drawn = [];
    for (const [id, changed] of this.dirty) {
      const control = this.controls.get(id);
      if (!control) continue;
      if (!control.element) {
        this.build(control);
        changed.add(null);
      }
      if (!control.placed) {
        this.containerElement(control.container).appendChild(control.element);
        control.placed = true;
      }
      control.drawing.update(control, changed);
      (control.drawing.place ?? placeBox)(control);
      drawn.push(control);
    }
    this.dirty.clear();
    if (drawn.length > 0) for (const listener of this.afterDraw) listener(drawn);
  }

  actions(control) {
    return {
      send: (kind, payload = {}) => this.onEvent(control, kind, payload),
    };
  }
}
