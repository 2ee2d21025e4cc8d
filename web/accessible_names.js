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

// The label that names input among the container's labels and inputs; null when none does.
export function labelFor(input, labels, inputs) {
  const at = box(input);
  const between = (region) => inputs.some((other) => other !== input && overlaps(box(other), region));
  let best = null;
  for (const label of labels) {
    const l = box(label);
    if (l.right > at.left + TOLERANCE || !rowsOverlap(l, at)) continue;
    const gap = at.left - l.right;
    if (best && gap >= best.gap) continue;
    if (between({ left: l.right, right: at.left, top: at.top, bottom: at.bottom })) continue;
    best = { label, gap };
  }
  if (best) return best.label;
  const reach = 2 * Math.max(at.bottom - at.top, 255);
  for (const label of labels) {
    const l = box(label);
    if (l.bottom > at.top + TOLERANCE || at.top - l.bottom > reach) continue;
    if (l.left < at.left - TOLERANCE || l.left >= at.right) continue;
    const gap = at.top - l.bottom;
    if (best && gap >= best.gap) continue;
    if (between({ left: at.left, right: at.right, top: l.bottom, bottom: at.top })) continue;
    best = { label, gap };
  }
  return best?.label ?? null;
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
    view.afterDraw.push((drawn) => this.drawn(drawn));
  }

  drawn(controls) {
    const containers = new Set();
    for (const control of controls) {
      if (control.fieldName === undefined && String(control.props.Text ?? "") !== "") {
        control.fieldName = String(control.props.Text);
      }
      if (control.cls === "Label" || NAMED_BY_LABEL.has(control.cls) || CAPTIONED.has(control.cls)) {
        containers.add(control.container);
      }
    }
    for (const container of containers) this.nameIn(container);
  }

  nameIn(container) {
    const labels = [];
    const inputs = [];
    for (const control of this.view.controls.values()) {
      if (control.container !== container || !control.element || !control.props.Visible) continue;
      if (control.cls === "Label" && captionOf(control) !== "") labels.push(control);
      else if (NAMED_BY_LABEL.has(control.cls)) inputs.push(control);
      else if (CAPTIONED.has(control.cls)) this.nameCaptioned(control);
    }
    for (const input of inputs) this.name(input, labelFor(input, labels, inputs));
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
