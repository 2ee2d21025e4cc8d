// Focus never scrolls the document behind its back. A browser scrolls any container, even one
// that hides its overflow, to show a focused element; here every such offset goes back to 0
// at once, and a focused control outside the visible area is brought into view by moving the
// scroll bars, so the document hears the same changes as from a drag.

const MARGIN_PX = 4;

// Elements that scroll their own content by design keep their offsets.
function scrollsItself(e) {
  return e.matches?.("input, textarea, select, .lumara-list, .lumara-list *, .lumara-popup, .lumara-popup *");
}

export function resetScrollOffsets(e) {
  if (scrollsItself(e)) return;
  if (e.scrollTop !== 0) e.scrollTop = 0;
  if (e.scrollLeft !== 0) e.scrollLeft = 0;
}

function resetAncestors(e) {
  for (let at = e; at; at = at.parentElement) resetScrollOffsets(at);
  const page = document.scrollingElement;
  if (page) resetScrollOffsets(page);
}

// How far the view must move (CSS pixels, positive: towards the end) so that [start, end)
// lies inside [0, size); the start wins when both cannot.
export function shiftToShow(start, end, size, margin = MARGIN_PX) {
  if (end - start + 2 * margin > size) return start - margin;
  if (start < margin) return start - margin;
  if (end > size - margin) return end - (size - margin);
  return 0;
}

export class FocusScroll {
  constructor(scrollView, doc = document) {
    this.scrollView = scrollView;
    this.frame = null;
    this.focused = null;
    doc.addEventListener("scroll", (event) => {
      const target = event.target === doc ? doc.scrollingElement : event.target;
      if (target instanceof Element) resetScrollOffsets(target);
    }, true);
    doc.addEventListener("focusin", (event) => this.focusMoved(event.target));
  }

  focusMoved(target) {
    this.focused = target;
    // The browser scrolls to the element after the focus events; undo that before the frame
    // is painted, then move the bars.
    resetAncestors(target);
    if (this.frame === null) {
      this.frame = requestAnimationFrame(() => {
        this.frame = null;
        if (!this.focused?.isConnected) return;
        resetAncestors(this.focused);
        this.bringIntoView(this.focused);
      });
    }
  }

  bringIntoView(target) {
    const main = this.scrollView.mainView?.element;
    if (!main || !main.contains(target) || target === main) return;
    const control = target.closest("[data-control]") ?? target;
    const box = control.getBoundingClientRect();
    const root = this.scrollView.view.root.getBoundingClientRect();
    const area = this.scrollView.visibleArea();
    const left = box.left - root.left, top = box.top - root.top;
    const drawn = { fromDrawn: true };
    this.scrollView.scrollByPixels(false, shiftToShow(left, left + box.width, area.width), drawn);
    this.scrollView.scrollByPixels(true, shiftToShow(top, top + box.height, area.height), drawn);
  }
}
