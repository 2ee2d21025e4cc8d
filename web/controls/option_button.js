// An option button: a real radio button. Option buttons of one container form one group.

import { setText } from "lumara/dom.js";
import { escapeAttribute, escapeText, opening } from "lumara/markup.js";

function groupOf(control) {
  return `lumara-options-${control.container ?? "document"}`;
}

export function markup(control, marks) {
  return `${opening("label", "lumara-option", marks)}` +
    `<input type="radio" name="${escapeAttribute(groupOf(control))}"${control.props.Value ? " checked" : ""}>` +
    `<span>${escapeText(control.props.Caption)}</span></label>`;
}

export const on = {
  change: (control, event, send) => {
    if (event.target === control.element.firstChild && event.target.checked) send("option", { value: 1 });
  },
};

export function update(control) {
  const [radio, caption] = control.element.children;
  radio.name = groupOf(control);
  radio.checked = Boolean(control.props.Value);
  setText(caption, control.props.Caption);
}
