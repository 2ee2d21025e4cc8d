// A command button: raised face, caption centred; a click goes to the document.

import { element, setText } from "lumara/dom.js";

export function template() {
  return element("button", "lumara-button", { type: "button" });
}

export function create(control, actions, e) {
  e.addEventListener("click", () => actions.send("click"));
  return e;
}

export function update(control) {
  setText(control.element, control.props.Caption);
}
