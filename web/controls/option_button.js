// An option button: a real radio button. Option buttons of one container form one group.

import { element, setText } from "lumara/dom.js";

export function template() {
  const e = element("label", "lumara-option");
  e.append(element("input", "", { type: "radio" }), element("span"));
  return e;
}

export function create(control, actions, e) {
  const radio = e.firstChild;
  radio.addEventListener("change", () => {
    if (radio.checked) actions.send("option", { value: 1 });
  });
  return e;
}

export function update(control) {
  const [radio, caption] = control.element.children;
  radio.name = `lumara-options-${control.container ?? "document"}`;
  radio.checked = Boolean(control.props.Value);
  setText(caption, control.props.Caption);
}
