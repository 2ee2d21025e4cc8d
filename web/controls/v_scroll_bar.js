// A vertical scroll bar.

import { createScrollBar, scrollBarTemplate, updateScrollBar } from "lumara/controls/scroll_bar.js";

export function template() {
  return scrollBarTemplate(true);
}

export function create(control, actions, e) {
  return createScrollBar(control, actions, e, true);
}

export const update = updateScrollBar;
