// A horizontal scroll bar.

import { createScrollBar, scrollBarTemplate, updateScrollBar } from "lumara/controls/scroll_bar.js";

export function template() {
  return scrollBarTemplate(false);
}

export function create(control, actions, e) {
  return createScrollBar(control, actions, e, false);
}

export const update = updateScrollBar;
