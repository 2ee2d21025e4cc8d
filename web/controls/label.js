// A label: its caption on the face colour, never clipped by the label's own box.

import { setText } from "lumara/dom.js";
import { pixelsY } from "lumara/geometry.js";
import { escapeText, opening } from "lumara/markup.js";

const LINE_PX = 13;

function short(control) {
  return pixelsY(control, control.props.Height) < LINE_PX;
}

export function markup(control, marks) {
  return `${opening("div", short(control) ? "lumara-label lumara-short" : "lumara-label", marks, ' role="note"')}` +
    `<span>${escapeText(control.props.Caption)}</span></div>`;
}

export function update(control) {
  setText(control.element.firstChild, control.props.Caption);
  control.element.classList.toggle("lumara-short", short(control));
}
