// A command button: raised face, caption centred; a click goes to the document.

import { setText } from "lumara/dom.js";
import { escapeText, opening } from "lumara/markup.js";

export function markup(control, marks) {
  return `${opening("button", "lumara-button", marks, ' type="button"')}${escapeText(control.props.Caption)}</button>`;
}

export const on = {
  click: (control, event, send) => send("click"),
};

export function update(control) {
  setText(control.element, control.props.Caption);
}
