// A list box: a sunken white list. Its entries are the ones the document gave it; a Text that
// matches none selects nothing. Arrow keys, Page Up/Down, Home and End choose an entry.

import { element, setText } from "lumara/dom.js";
import { opening } from "lumara/markup.js";
import { steppedIndex } from "lumara/list_keys.js";

function entriesOf(control) {
  return Array.isArray(control.props.List) ? control.props.List.map(String) : [];
}

export function markup(control, marks) {
  return `${opening("div", "lumara-list lumara-sunken", marks, ' role="listbox" tabindex="0"')}</div>`;
}

// Its entries are drawn into it once it is made.
export function adopt(control) {
  update(control);
}

export const on = {
  click: (control, event, send) => {
    const item = event.target.closest(".lumara-item");
    if (item) send("select", { text: item.textContent });
  },
  keydown: (control, event, send) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const entries = entriesOf(control);
    const next = steppedIndex(event.key, entries.indexOf(String(control.props.Text ?? "")), entries.length);
    if (next === null) return;
    event.preventDefault();
    control.element.children[next]?.scrollIntoView({ block: "nearest" });
    send("select", { text: entries[next] });
  },
};

export function update(control) {
  const entries = entriesOf(control);
  const e = control.element;
  while (e.children.length > entries.length) e.lastChild.remove();
  let active = null;
  entries.forEach((entry, i) => {
    let item = e.children[i];
    if (!item) {
      e.appendChild((item = element("div", "lumara-item", { role: "option" })));
      item.id = `lumara-${control.id}-option-${i}`;
    }
    setText(item, entry);
    const selected = entry === control.props.Text;
    item.setAttribute("aria-selected", String(selected));
    if (selected && !active) active = item;
  });
  if (active) e.setAttribute("aria-activedescendant", active.id);
  else e.removeAttribute("aria-activedescendant");
}
