// A directory list: the directory the host's settings name, then its sub-directories, each
// with a folder mark. Without a directory the list is empty.

import { element, setText } from "lumara/dom.js";

export function template() {
  return element("div", "lumara-list lumara-sunken", {
    role: "listbox", tabindex: "0", "aria-label": "Directories",
  });
}

export function create(control, actions, e) {
  e.addEventListener("click", (event) => {
    const item = event.target.closest(".lumara-item");
    if (item) actions.send("select", { text: item.dataset.entry });
  });
  return e;
}

export function update(control) {
  const path = control.props.Path ? String(control.props.Path) : "";
  const entries = Array.isArray(control.props.Entries) ? control.props.Entries : [];
  const rows = path ? [{ text: path, depth: 0, open: true }] : [];
  for (const entry of entries) rows.push({ text: String(entry), depth: 1, open: false });
  const e = control.element;
  while (e.children.length > rows.length) e.lastChild.remove();
  rows.forEach((row, i) => {
    let item = e.children[i];
    if (!item) e.appendChild((item = element("div", "lumara-item lumara-folder", { role: "option" })));
    item.style.paddingLeft = `${3 + row.depth * 14}px`;
    item.dataset.entry = row.text;
    item.setAttribute("aria-selected", String(row.open));
    setText(item, row.text);
  });
}
