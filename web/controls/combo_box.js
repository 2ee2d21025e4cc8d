// A combo box: a sunken field with its drop-down button. The entry the user commits goes to
// the document as a selection. Alt+Down (or the button) opens the list of its entries (empty
// when the document gave none), where the arrow keys, Home and End move and Enter chooses;
// Escape or Alt+Up closes it. With the list closed, the arrow keys step through the entries.

import { element, setText, setValue } from "lumara/dom.js";
import { steppedIndex } from "lumara/list_keys.js";

const STEP_KEYS = ["ArrowDown", "ArrowUp", "PageDown", "PageUp"];
const LIST_KEYS = [...STEP_KEYS, "Home", "End"];

function entriesOf(control) {
  return Array.isArray(control.props.List) ? control.props.List.map(String) : [];
}

// The field, its button and its hidden list; the list's id is the control's own.
export function template() {
  const e = element("div", "lumara-combo lumara-sunken");
  const input = element("input", "", {
    type: "text", role: "combobox", "aria-expanded": "false", "aria-autocomplete": "none",
    "aria-controls": "", spellcheck: "false",
  });
  const button = element("button", "", { type: "button", tabindex: "-1", "aria-hidden": "true" });
  button.textContent = "\u25bc";
  const popup = element("div", "lumara-popup", { role: "listbox", id: "", tabindex: "-1" });
  popup.hidden = true;
  e.append(input, button, popup);
  return e;
}

export function create(control, actions, e) {
  const [input, button, popup] = e.children;
  const popupId = `lumara-${control.id}-entries`;
  input.setAttribute("aria-controls", popupId);
  popup.id = popupId;

  const choose = (text) => {
    setValue(input, text);
    actions.send("select", { text });
  };
  const open = (shown) => {
    const entries = entriesOf(control);
    popup.hidden = !shown;
    input.setAttribute("aria-expanded", String(!popup.hidden));
    if (popup.hidden) input.removeAttribute("aria-activedescendant");
    else drawPopup(control, popup, input, entries.indexOf(input.value));
  };

  input.addEventListener("change", () => actions.send("select", { text: input.value }));
  input.addEventListener("blur", () => open(false));
  input.addEventListener("keydown", (event) => {
    const expanded = !popup.hidden;
    if (event.altKey && (event.key === "ArrowDown" || event.key === "ArrowUp")) {
      event.preventDefault();
      open(event.key === "ArrowDown" && !expanded);
      return;
    }
    if (event.key === "Escape" && expanded) {
      event.preventDefault();
      open(false);
      return;
    }
    const entries = entriesOf(control);
    if (event.key === "Enter" && expanded) {
      event.preventDefault();
      const active = popup.querySelector('[aria-selected="true"]');
      if (active) choose(active.textContent);
      open(false);
      return;
    }
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const current = expanded
      ? [...popup.children].findIndex((item) => item.getAttribute("aria-selected") === "true")
      : entries.indexOf(input.value);
    // Home and End, left and right stay with the text field's caret unless the list is open.
    const keys = expanded ? LIST_KEYS : STEP_KEYS;
    if (!keys.includes(event.key)) return;
    const next = steppedIndex(event.key, current, entries.length);
    if (next === null) return;
    event.preventDefault();
    if (expanded) drawPopup(control, popup, input, next);
    else choose(entries[next]);
  });
  button.addEventListener("mousedown", (event) => event.preventDefault());
  button.addEventListener("click", () => {
    input.focus();
    open(popup.hidden);
  });
  popup.addEventListener("mousedown", (event) => event.preventDefault());
  popup.addEventListener("click", (event) => {
    const item = event.target.closest(".lumara-item");
    if (!item) return;
    choose(item.textContent);
    open(false);
  });
  return e;
}

function drawPopup(control, popup, input, active) {
  const entries = entriesOf(control);
  while (popup.children.length > entries.length) popup.lastChild.remove();
  entries.forEach((entry, i) => {
    let item = popup.children[i];
    if (!item) {
      popup.appendChild((item = element("div", "lumara-item", { role: "option" })));
      item.id = `${popup.id}-${i}`;
    }
    setText(item, entry);
    item.setAttribute("aria-selected", String(i === active));
  });
  const chosen = popup.children[active];
  if (chosen) {
    input.setAttribute("aria-activedescendant", chosen.id);
    chosen.scrollIntoView({ block: "nearest" });
  } else {
    input.removeAttribute("aria-activedescendant");
  }
}

export function update(control) {
  setValue(control.element.firstChild, control.props.Text);
}
