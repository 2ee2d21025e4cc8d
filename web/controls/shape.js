// A shape: a rectangle. Border style 0 draws no border; fill style 1 is transparent, 0 fills
// it with its container's face colour (a strip that masks a border beneath).

import { opening } from "lumara/markup.js";

const BORDER_STYLES = ["none", "solid", "dashed", "dotted", "dashed", "dashed", "solid"];

export function markup(control, marks) {
  return `${opening("div", "lumara-shape", marks, ' role="group"')}</div>`;
}

// Its border and fill go with its box, in the one style the box is written with.
export function adopt(control) {
  update(control);
}

export function update(control) {
  const border = Number(control.props.BorderStyle ?? 1);
  control.extraStyle =
    `border:${border === 0 ? "0" : `1px ${BORDER_STYLES[border] ?? "solid"} var(--shadow)`};` +
    `background:${Number(control.props.FillStyle ?? 1) === 0 ? "var(--face)" : "transparent"};`;
}
