// A text box: a sunken white field. A tall one is a text area so its text starts at the top.
// What the user types goes to the document as it is typed.

import { element, setValue } from "lumara/dom.js";
import { pixelsY } from "lumara/geometry.js";

const SINGLE_LINE_MAX_PX = 32;

function field(tall, actions) {
  const e = tall
    ? element("textarea", "lumara-textbox lumara-sunken", { spellcheck: "false" })
    : element("input", "lumara-textbox lumara-sunken", { type: "text", spellcheck: "false" });
  e.addEventListener("input", () => actions.send("text", { text: e.value }));
  return e;
}

export function create(control, actions) {
  control.tall = pixelsY(control, control.props.Height) > SINGLE_LINE_MAX_PX;
  control.actions = actions;
  return field(control.tall, actions);
}

export function update(control) {
  const tall = pixelsY(control, control.props.Height) > SINGLE_LINE_MAX_PX;
  if (tall !== control.tall) {
    const replacement = field(tall, control.actions);
    for (const name of ["class", "data-control", "data-class", "style"]) {
      const value = control.element.getAttribute(name);
      if (value !== null) replacement.setAttribute(name, value);
    }
    control.element.replaceWith(replacement);
    control.element = replacement;
    control.tall = tall;
  }
  setValue(control.element, control.props.Text);
}
