// A combo box: a sunken field with its drop-down button. The entry the user commits goes to
// the document as a selection.

import { element, setValue } from "lumara/dom.js";

export function create(control, actions) {
  const e = element("div", "lumara-combo lumara-sunken");
  const input = element("input", "", {
    type: "text", role: "combobox", "aria-expanded": "false", spellcheck: "false",
  });
  input.addEventListener("change", () => actions.send("select", { text: input.value }));
  const button = element("button", "", { type: "button", tabindex: "-1", "aria-hidden": "true" });
  button.textContent = "\u25bc";
  button.addEventListener("click", () => input.focus());
  e.append(input, button);
  return e;
}

export function update(control) {
  setValue(control.element.firstChild, control.props.Text);
}
