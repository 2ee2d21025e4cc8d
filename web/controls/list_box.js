// A list box: a sunken white list. Its entries are the ones the document gave it; a Text that
// matches none selects nothing.

import { element, setText } from "lumara/dom.js";

export function create(control, actions) {
  const e = element("div", "lumara-list lumara-sunken", { role: "listbox", tabindex: "0" });
  e.addEventListener("click", (event) => {
    const item = event.target.closest(".lumara-item");
    if (item) actions.send("select", { text: item.textContent });
  });
  return e;
}

export function update(control) {
  const entries = Array.isArray(control.props.List) ? control.props.List : [];
  const e = control.element;
  while (e.children.length > entries.length) e.lastChild.remove();
  entries.forEach((entry, i) => {
    let item = e.children[i];
    if (!item) e.appendChild((item = element("div", "lumara-item", { role: "option" })));
    setText(item, entry);
    item.setAttribute("aria-selected", String(entry === control.props.Text));
  });
}
