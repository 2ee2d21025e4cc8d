// A check box: a real check box and its caption; 2 shows as mixed.

import { element, setText } from "lumara/dom.js";

export function template() {
  const e = element("label", "lumara-check");
  e.append(element("input", "", { type: "checkbox" }), element("span"));
  return e;
}

export function create(control, actions, e) {
  const box = e.firstChild;
  box.addEventListener("change", () => actions.send("check", { value: box.checked ? 1 : 0 }));
  return e;
}

export function update(control) {
  const [box, caption] = control.element.children;
  const value = Number(control.props.Value) || 0;
  box.checked = value === 1;
  box.indeterminate = value === 2;
  setText(caption, control.props.Caption);
}
