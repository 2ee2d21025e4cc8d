// A vertical scroll bar.

import { adoptScrollBar, scrollBarEvents, scrollBarMarkup, updateScrollBar } from "lumara/controls/scroll_bar.js";

export function markup(control, marks) {
  return scrollBarMarkup(control, marks, true);
}

export const adopt = adoptScrollBar;
export const on = scrollBarEvents;
export const update = updateScrollBar;
