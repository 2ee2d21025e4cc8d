// A vertical scroll bar.

import { createScrollBar, updateScrollBar } from "lumara/controls/scroll_bar.js";

export function create(control, actions) {
  return createScrollBar(control, actions, true);
}

export const update = updateScrollBar;
