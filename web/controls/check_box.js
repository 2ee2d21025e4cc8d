// A check box: a real check box and its caption; 2 shows as mixed.

import { element, setText } from "lumara/dom.js";

export function create(control, actions) {
  const e = element("label", "lumara-check");
  const box = element("input", "", { type: "checkbox" });
  box.addEventListener("change", () => actions.send("check", { value: box.checked ? 1 : 0 }));
  e.append(box, element("span"));
  return e;
}

export function update(control) {
  const [box, caption] = control.element.children;
  const value = Number(control.props.Value) || 0;
  box.checked = value === 1;
  box.indeterminate = value === 2;
  setText(caption, control.props.Caption);
}
