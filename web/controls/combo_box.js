// A combo box: a sunken field with its drop-down button. The entry the user commits goes to
// the document as a selection. Alt+Down (or the button) opens the list of its entries (empty
// when the document gave none), where the arrow keys, Home and End move and Enter chooses;
// Escape or Alt+Up closes it. With the list closed, the arrow keys step through the entries.

import { element, setText, setValue } from "lumara/dom.js";
import { escapeAttribute, opening } from "lumara/markup.js";
import { steppedIndex } from "lumara/list_keys.js";

const STEP_KEYS = ["ArrowDown", "ArrowUp", "PageDown", "PageUp"];
const LIST_KEYS = [...STEP_KEYS, "Home", "End"];

function entriesOf(control) {
  return Array.isArray(control.props.List) ? control.props.List.map(String) : [];
}

// The field, its button and its hidden list; the list's id is the control's own.
export function markup(control, marks) {
  const popupId = escapeAttribute(`lumara-${control.id}-entries`);
  return `${opening("div", "lumara-combo lumara-sunken", marks)}` +
    `<input type="text" role="combobox" aria-expanded="false" aria-autocomplete="none" ` +
    `aria-controls="${popupId}" spellcheck="false" value="${escapeAttribute(control.props.Text)}">` +
    '<button type="button" tabindex="-1" aria-hidden="true">\u25bc</button>' +
    `<div class="lumara-popup" role="listbox" id="${popupId}" tabindex="-1" hidden></div></div>`;
}

function partsOf(control) {
  const [input, button, popup] = control.element.children;
  return { input, button, popup };
}

function choose(control, send, text) {
  setValue(partsOf(control).input, text);
  send("select", { text });
}

function open(control, shown) {
  const { input, popup } = partsOf(control);
  popup.hidden = !shown;
  input.setAttribute("aria-expanded", String(!popup.hidden));
  if (popup.hidden) input.removeAttribute("aria-activedescendant");
  else drawPopup(control, popup, input, entriesOf(control).indexOf(input.value));
}

function keydown(control, event, send) {
  const { input, popup } = partsOf(control);
  const expanded = !popup.hidden;
  if (event.altKey && (event.key === "ArrowDown" || event.key === "ArrowUp")) {
    event.preventDefault();
    open(control, event.key === "ArrowDown" && !expanded);
    return;
  }
  if (event.key === "Escape" && expanded) {
    event.preventDefault();
    open(control, false);
    return;
  }
  const entries = entriesOf(control);
  if (event.key === "Enter" && expanded) {
    event.preventDefault();
    const active = popup.querySelector('[aria-selected="true"]');
    if (active) choose(control, send, active.textContent);
    open(control, false);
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
  else choose(control, send, entries[next]);
}

// Which of the parts an event is for: the field, the button or the list (or a part of it).
function partHit(control, event) {
  const { input, button, popup } = partsOf(control);
  if (event.target === input) return "input";
  if (button.contains(event.target)) return "button";
  if (popup.contains(event.target)) return "popup";
  return null;
}

export const on = {
  change: (control, event, send) => {
    if (partHit(control, event) === "input") send("select", { text: event.target.value });
  },
  focusout: (control, event) => {
    if (partHit(control, event) === "input") open(control, false);
  },
  keydown: (control, event, send) => {
    if (partHit(control, event) === "input") keydown(control, event, send);
  },
  mousedown: (control, event) => {
    if (partHit(control, event) === "button" || partHit(control, event) === "popup") event.preventDefault();
  },
  click: (control, event, send) => {
    const part = partHit(control, event);
    if (part === "button") {
      partsOf(control).input.focus();
      open(control, partsOf(control).popup.hidden);
    } else if (part === "popup") {
      const item = event.target.closest(".lumara-item");
      if (!item) return;
      choose(control, send, item.textContent);
      open(control, false);
    }
  },
};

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
