// A horizontal scroll bar.

import { createScrollBar, updateScrollBar } from "lumara/controls/scroll_bar.js";

export function create(control, actions) {
  return createScrollBar(control, actions, false);
}

export const update = updateScrollBar;
