// A tab control: a strip of tabs, TabsPerRow to a row, over a raised body. Choosing a tab
// asks the document to select it; the strip shows what the document then says is selected.
// The arrow keys move to the next or previous tab, Home and End to the first and last.

import { element, setText } from "lumara/dom.js";
import { opening } from "lumara/markup.js";
import { steppedIndex } from "lumara/list_keys.js";

export function markup(control, marks) {
  return `${opening("div", "lumara-tabs", marks)}` +
    '<div class="lumara-tab-strip" role="tablist"></div><div class="lumara-tab-body" role="tabpanel"></div></div>';
}

// Its tabs are drawn into it once it is made.
export function adopt(control) {
  update(control);
}

// Only what happens on the strip of tabs is the tab control's own (its body holds controls).
export const on = {
  click: (control, event, send) => {
    const tab = event.target.closest(".lumara-tab");
    if (tab && control.element.firstChild.contains(tab)) send("tab", { value: Number(tab.dataset.tab) });
  },
  keydown: (control, event, send) => {
    const strip = control.element.firstChild;
    if (!strip.contains(event.target)) return;
    const count = strip.children.length;
    const current = Number(control.props.Tab) || 0;
    const next = steppedIndex(event.key, current, count, { wrap: true });
    if (next === null || event.key.startsWith("Page") || event.altKey || event.ctrlKey) return;
    event.preventDefault();
    send("tab", { value: next });
    strip.children[next]?.focus();
  },
};

export function update(control) {
  const [strip] = control.element.children;
  const captions = Array.isArray(control.props.TabCaptions) ? control.props.TabCaptions : [];
  const count = Math.max(0, Number(control.props.Tabs) || captions.length);
  const perRow = Math.max(1, Number(control.props.TabsPerRow) || count || 1);
  const current = Number(control.props.Tab) || 0;
  while (strip.children.length > count) strip.lastChild.remove();
  for (let i = 0; i < count; i++) {
    let tab = strip.children[i];
    if (!tab) {
      tab = element("button", "lumara-tab", { type: "button", role: "tab" });
      tab.dataset.tab = String(i);
      strip.appendChild(tab);
    }
    tab.style.width = `${100 / perRow}%`;
    setText(tab, captions[i] ?? `Tab ${i}`);
    const selected = i === current;
    tab.setAttribute("aria-selected", String(selected));
    tab.tabIndex = selected ? 0 : -1;
  }
}
