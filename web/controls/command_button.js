// A command button: raised face, caption centred; a click goes to the document.

import { element, setText } from "lumara/dom.js";

export function create(control, actions) {
  const e = element("button", "lumara-button", { type: "button" });
  e.addEventListener("click", () => actions.send("click"));
  return e;
}

export function update(control) {
  setText(control.element, control.props.Caption);
}
