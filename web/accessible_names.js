// Gives every input of the form an accessible name, the way a sighted user reads the form:
//
//   1. the stored label to its left on the same row: a label of the same container whose box
//      ends at or before the input's left edge and overlaps the input's rows, the nearest one;
//   2. else the stored label above it: a label whose box ends at or above the input's top,
//      starts over the input's width, and lies within two input heights above it, the nearest;
//   3. else the control's field name: the text the document first gave it.
//
// A label counts only with a caption and when no other input stands between it and the
// input. Buttons, check boxes and option buttons carry their caption; one without a caption
// is named by its field name too. Positions are the stored ones (twips), never the drawn text.

const NAMED_BY_LABEL = new Set(["TextBox", "ComboBox", "ListBox", "DataGrid", "DirListBox"]);
const CAPTIONED = new Set(["CommandButton", "CheckBox", "OptionButton"]);
const TOLERANCE = 15;  // twips: one pixel at 96 dpi

function box(control) {
  const p = control.props;
  const left = Number(p.Left) || 0, top = Number(p.Top) || 0;
  return { left, top, right: left + (Number(p.Width) || 0), bottom: top + (Number(p.Height) || 0) };
}

function rowsOverlap(a, b) {
  return Math.min(a.bottom, b.bottom) > Math.max(a.top, b.top) ||
    (a.top === a.bottom && a.top >= b.top && a.top <= b.bottom);
}

// Boxes of one kind of control, found by the rows they span: each lies in every band of
// BAND_TWIPS rows it touches, so a look-up visits only the controls near the rows asked for.
const BAND_TWIPS = 300;

export class Boxes {
  constructor(controls) {
    this.items = controls.map((control, order) => ({ control, order, box: box(control), seen: 0 }));
    this.bands = new Map();
    this.visits = 0;
    for (const item of this.items) {
      for (let band = bandOf(item.box.top); band <= bandOf(item.box.bottom); band++) {
        let items = this.bands.get(band);
        if (!items) this.bands.set(band, (items = []));
        items.push(item);
      }
    }
  }

  // Calls visit(item) once for every box that may touch the rows from top to bottom (and for
  // some that do not), in no particular order, until visit returns true; returns whether one did.
  near(top, bottom, visit) {
    const first = bandOf(top), last = bandOf(bottom);
    // A box in several of the bands asked for is visited once: each look-up marks what it saw.
    const visitNumber = ++this.visits;
    for (let band = first; band <= last; band++) {
      for (const item of this.bands.get(band) ?? []) {
        if (item.seen === visitNumber) continue;
        item.seen = visitNumber;
        if (visit(item)) return true;
      }
    }
    return false;
  }
}

function bandOf(twips) {
  return Math.floor(twips / BAND_TWIPS);
}

// The label that names input among the container's labels and inputs (arrays, or Boxes of
// them); null when none does.
export function labelFor(input, labelControls, inputControls, at = box(input)) {
  const labels = labelControls instanceof Boxes ? labelControls : new Boxes(labelControls);
  const inputs = inputControls instanceof Boxes ? inputControls : new Boxes(inputControls);
  const between = (region) => inputs.near(region.top, region.bottom,
    (other) => other.control !== input && overlaps(other.box, region));
  // The nearest label with no input between wins; of labels equally near, the one given first.
  // The candidates are tried nearest first, so that the look-up between them is made once for
  // most inputs.
  const nearest = (candidates) => {
    candidates.sort((a, b) => a.gap - b.gap || a.order - b.order);
    return candidates.find((c) => !between(c.region))?.label ?? null;
  };
  const beside = [];
  labels.near(at.top, at.bottom, ({ control: label, box: l, order }) => {
    if (l.right > at.left + TOLERANCE || !rowsOverlap(l, at)) return false;
    const region = { left: l.right, right: at.left, top: at.top, bottom: at.bottom };
    beside.push({ label, gap: at.left - l.right, order, region });
    return false;
  });
  const left = nearest(beside);
  if (left) return left;
  const reach = 2 * Math.max(at.bottom - at.top, 255);
  const above = [];
  labels.near(at.top - reach, at.top + TOLERANCE, ({ control: label, box: l, order }) => {
    if (l.bottom > at.top + TOLERANCE || at.top - l.bottom > reach) return false;
    if (l.left < at.left - TOLERANCE || l.left >= at.right) return false;
    const region = { left: at.left, right: at.right, top: l.bottom, bottom: at.top };
    above.push({ label, gap: at.top - l.bottom, order, region });
    return false;
  });
  return nearest(above);
}

function overlaps(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The element that takes focus and so carries the name.
function namedElement(control) {
  const e = control.element;
  if (control.cls === "ComboBox" || control.cls === "CheckBox" || control.cls === "OptionButton") {
    return e.querySelector("input");
  }
  return e;
}

function captionOf(control) {
  return String(control.props.Caption ?? "").trim();
}

export class AccessibleNames {
  constructor(view) {
    this.view = view;
    this.containers = new Set();  // containers whose inputs are to be named again
    this.scheduled = false;
    this.channel = null;
    view.afterDraw.push((drawn, settled) => this.drawn(drawn, settled));
  }

  // Notes the containers a round of drawing touched; their inputs are named once the view has
  // drawn everything it held back (a window drawn in slices is named once, at its end).
  drawn(controls, settled = true) {
    const containers = this.containers;
    for (const control of controls) {
      if (control.fieldName === undefined && String(control.props.Text ?? "") !== "") {
        control.fieldName = String(control.props.Text);
      }
      if (control.cls === "Label" || NAMED_BY_LABEL.has(control.cls) || CAPTIONED.has(control.cls)) {
        containers.add(control.container);
      }
    }
    if (containers.size === 0 || !settled || this.scheduled) return;
    // Names change nothing on screen: they are given in a task after the next frame, so that
    // the frame showing the last of a big window does not wait for them.
    if (!this.channel) {
      this.channel = new MessageChannel();
      this.channel.port1.onmessage = () => this.nameTouched();
    }
    this.scheduled = true;
    requestAnimationFrame(() => this.channel.port2.postMessage(null));
  }

  nameTouched() {
    this.scheduled = false;
    // Drawing again, in slices: named when that ends.
    if (this.view.later.size > 0) return;
    const containers = this.containers;
    this.containers = new Set();
    // One pass over the document for every container the drawing touched.
    const within = new Map([...containers].map((container) => [container, { labels: [], inputs: [] }]));
    for (const control of this.view.controls.values()) {
      const lists = within.get(control.container);
      if (!lists || !control.element || !control.props.Visible) continue;
      if (control.cls === "Label" && captionOf(control) !== "") lists.labels.push(control);
      else if (NAMED_BY_LABEL.has(control.cls)) lists.inputs.push(control);
      else if (CAPTIONED.has(control.cls)) this.nameCaptioned(control);
    }
    for (const { labels, inputs } of within.values()) {
      const labelBoxes = new Boxes(labels);
      const inputBoxes = new Boxes(inputs);
      for (const item of inputBoxes.items) {
        this.name(item.control, labelFor(item.control, labelBoxes, inputBoxes, item.box));
      }
    }
  }

  name(input, label) {
    const target = namedElement(input);
    if (!target) return;
    if (label) {
      if (!label.element.id) label.element.id = `lumara-label-${label.id}`;
      setAttribute(target, "aria-labelledby", label.element.id);
      target.removeAttribute("aria-label");
    } else {
      target.removeAttribute("aria-labelledby");
      setAttribute(target, "aria-label", input.fieldName || fallbackName(input));
    }
  }

  nameCaptioned(control) {
    const target = namedElement(control);
    if (!target) return;
    if (captionOf(control) !== "") target.removeAttribute("aria-label");
    else setAttribute(target, "aria-label", control.fieldName || fallbackName(control));
  }
}

function fallbackName(control) {
  return control.index === null || control.index === undefined ? control.name : `${control.name} ${control.index}`;
}

function setAttribute(e, name, value) {
  if (e.getAttribute(name) !== value) e.setAttribute(name, value);
}
