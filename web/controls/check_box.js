// A check box: a real check box and its caption; 2 shows as mixed.

import { setText } from "lumara/dom.js";
import { escapeText, opening } from "lumara/markup.js";

function valueOf(control) {
  return Number(control.props.Value) || 0;
}

export function markup(control, marks) {
  return `${opening("label", "lumara-check", marks)}` +
    `<input type="checkbox"${valueOf(control) === 1 ? " checked" : ""}>` +
    `<span>${escapeText(control.props.Caption)}</span></label>`;
}

// Mixed has no attribute.
export function adopt(control) {
  if (valueOf(control) === 2) control.element.firstChild.indeterminate = true;
}

export const on = {
  change: (control, event, send) => {
    if (event.target === control.element.firstChild) send("check", { value: event.target.checked ? 1 : 0 });
  },
};

export function update(control) {
  const [box, caption] = control.element.children;
  const value = valueOf(control);
  box.checked = value === 1;
  box.indeterminate = value === 2;
  setText(caption, control.props.Caption);
}
