// A text box: a sunken white field. A tall one is a text area so its text starts at the top.
// What the user types goes to the document as it is typed.

import { element, setValue } from "lumara/dom.js";
import { pixelsY } from "lumara/geometry.js";
import { escapeAttribute, escapeText, opening } from "lumara/markup.js";
import { PendingEchoes } from "lumara/pending_echoes.js";

const SINGLE_LINE_MAX_PX = 32;
const CLASSES = "lumara-textbox lumara-sunken";

function isTall(control) {
  return pixelsY(control, control.props.Height) > SINGLE_LINE_MAX_PX;
}

// The parser drops a line feed that comes first in a text area: one is put before the text.
export function markup(control, marks) {
  return isTall(control)
    ? `${opening("textarea", CLASSES, marks, ' spellcheck="false"')}\n${escapeText(control.props.Text)}</textarea>`
    : opening("input", CLASSES, marks, ` type="text" spellcheck="false" value="${escapeAttribute(control.props.Text)}"`);
}

export function adopt(control) {
  control.tall = isTall(control);
  control.echoes = new PendingEchoes();
}

export const on = {
  input: (control, event, send) => {
    const e = control.element;
    control.echoes.sending(e.value);
    send("text", { text: e.value });
  },
};

function field(tall) {
  return tall
    ? element("textarea", CLASSES, { spellcheck: "false" })
    : element("input", CLASSES, { type: "text", spellcheck: "false" });
}

export function update(control, changed) {
  const tall = isTall(control);
  if (tall !== control.tall) {
    const replacement = field(tall);
    control.boxStyle = null;
    for (const name of ["class", "data-control", "data-class"]) {
      const value = control.element.getAttribute(name);
      if (value !== null) replacement.setAttribute(name, value);
    }
    control.element.replaceWith(replacement);
    control.view.own(control, replacement);
    control.tall = tall;
  }
  if (changed.has("Text") && control.echoes.isEcho(control.props.Text)) return;
  setValue(control.element, control.props.Text);
}
