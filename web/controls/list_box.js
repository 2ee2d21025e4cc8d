// A list box: a sunken white list. Its entries are the ones the document gave it; a Text that
// matches none selects nothing. Arrow keys, Page Up/Down, Home and End choose an entry.

import { element, setText } from "lumara/dom.js";
import { steppedIndex } from "lumara/list_keys.js";

function entriesOf(control) {
  return Array.isArray(control.props.List) ? control.props.List.map(String) : [];
}

export function template() {
  return element("div", "lumara-list lumara-sunken", { role: "listbox", tabindex: "0" });
}

export function create(control, actions, e) {
  e.addEventListener("click", (event) => {
    const item = event.target.closest(".lumara-item");
    if (item) actions.send("select", { text: item.textContent });
  });
  e.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const entries = entriesOf(control);
    const next = steppedIndex(event.key, entries.indexOf(String(control.props.Text ?? "")), entries.length);
    if (next === null) return;
    event.preventDefault();
    e.children[next]?.scrollIntoView({ block: "nearest" });
    actions.send("select", { text: entries[next] });
  });
  return e;
}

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
