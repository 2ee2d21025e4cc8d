// A directory list: the directory the host's settings name, then its sub-directories, each
// with a folder mark. Without a directory the list is empty.

import { element, setText } from "lumara/dom.js";
import { opening } from "lumara/markup.js";

export function markup(control, marks) {
  return `${opening("div", "lumara-list lumara-sunken", marks, ' role="listbox" tabindex="0" aria-label="Directories"')}</div>`;
}

// Its rows are drawn into it once it is made.
export function adopt(control) {
  update(control);
}

export const on = {
  click: (control, event, send) => {
    const item = event.target.closest(".lumara-item");
    if (item) send("select", { text: item.dataset.entry });
  },
};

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
