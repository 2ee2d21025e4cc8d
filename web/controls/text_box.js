// A text box: a sunken white field. A tall one is a text area so its text starts at the top.
// What the user types goes to the document as it is typed.

import { element, setValue } from "lumara/dom.js";
import { pixelsY } from "lumara/geometry.js";
import { PendingEchoes } from "lumara/pending_echoes.js";

const SINGLE_LINE_MAX_PX = 32;

function field(tall) {
  return tall
    ? element("textarea", "lumara-textbox lumara-sunken", { spellcheck: "false" })
    : element("input", "lumara-textbox lumara-sunken", { type: "text", spellcheck: "false" });
}

function listen(control, e) {
  e.addEventListener("input", () => {
    control.echoes.sending(e.value);
    control.actions.send("text", { text: e.value });
  });
  return e;
}

// Most text boxes are single lines: a tall one makes its own text area.
export function template() {
  return field(false);
}

export function create(control, actions, e) {
  control.tall = pixelsY(control, control.props.Height) > SINGLE_LINE_MAX_PX;
  control.actions = actions;
  control.echoes = new PendingEchoes();
  return listen(control, control.tall ? field(true) : e);
}

export function update(control, changed) {
  const tall = pixelsY(control, control.props.Height) > SINGLE_LINE_MAX_PX;
  if (tall !== control.tall) {
    const replacement = listen(control, field(tall));
    control.boxStyle = null;
    for (const name of ["class", "data-control", "data-class"]) {
      const value = control.element.getAttribute(name);
      if (value !== null) replacement.setAttribute(name, value);
    }
    control.element.replaceWith(replacement);
    control.element = replacement;
    control.tall = tall;
  }
  if (changed.has("Text") && control.echoes.isEcho(control.props.Text)) return;
  setValue(control.element, control.props.Text);
}
