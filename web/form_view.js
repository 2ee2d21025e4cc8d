// Keeps the page's copy of a document's control tree and draws it: one element per control,
// placed at its twips converted to CSS pixels inside its container's element.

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
    // Per container: the z-index of its front-most and back-most child, so that a control
    // brought to the front or sent behind takes one step past them.
    this.stackEnds = new Map();
  }

  setScale(x, y) {
    this.twipsPerPixelX = x > 0 ? x : 15;
    this.twipsPerPixelY = y > 0 ? y : 15;
  }

  // Applies one batch of changes, then draws every control it touched once.
  applyBatch(changes) {
    for (const change of changes) this.apply(change);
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
    const drawing = drawingFor(cls);
    const control = {
      id, name, index, cls, container: container ?? null, props: { ...props }, drawing,
      element: null, view: this,
    };
    control.element = drawing.create(control, this.actions(control));
    control.element.classList.add("lumara-control");
    control.element.dataset.control = displayName(control);
    control.element.dataset.class = cls;
    this.controls.set(id, control);
    this.containerElement(control.container).appendChild(control.element);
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
    this.containerElement(control.container).appendChild(control.element);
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

  restack(container, order) {
    const ends = this.stackEndsOf(container);
    order.forEach((id, position) => {
      const control = this.controls.get(id);
      if (control) control.element.style.zIndex = String(kStackBase + position);
    });
    ends.front = kStackBase + order.length;
    ends.back = kStackBase;
  }

  // position 0: in front of the container's other children; 1: behind them.
  moveInStack(container, id, position) {
    const control = this.controls.get(id);
    if (!control) return;
    const ends = this.stackEndsOf(container);
    const z = position === 1 ? --ends.back : ++ends.front;
    control.element.style.zIndex = String(z);
  }

  destroy(id) {
    const control = this.controls.get(id);
    if (!control) return;
    control.element.remove();
    this.controls.delete(id);
    this.dirty.delete(id);
  }

  containerElement(containerId) {
    if (containerId === null) return this.root;
    const container = this.controls.get(containerId);
    return container ? container.drawing.childHost?.(container) ?? container.element : this.root;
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

  drawDirty() {
    for (const [id, changed] of this.dirty) {
      const control = this.controls.get(id);
      if (!control) continue;
      control.drawing.update(control, changed);
      (control.drawing.place ?? placeBox)(control);
      control.element.style.display = control.props.Visible ? "" : "none";
    }
    this.dirty.clear();
  }

  actions(control) {
    return {
      send: (kind, payload = {}) => this.onEvent(control, kind, payload),
    };
  }
}
