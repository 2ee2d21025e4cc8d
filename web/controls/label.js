// A label: its caption on the face colour, never clipped by the label's own box.

import { element, setText } from "lumara/dom.js";
import { pixelsY } from "lumara/geometry.js";

const LINE_PX = 13;

export function template() {
  const e = element("div", "lumara-label", { role: "note" });
  e.appendChild(element("span"));
  return e;
}

export function update(control) {
  setText(control.element.firstChild, control.props.Caption);
  control.element.classList.toggle("lumara-short", pixelsY(control, control.props.Height) < LINE_PX);
}
