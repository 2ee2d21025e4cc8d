// The mouse wheel, a trackpad and touch move the form through its scroll bars. Movement is
// gathered and applied once per animation frame, so a fast wheel or a swipe makes at most one
// value change per bar and frame, each sent to the document as from a drag.

const LINE_PX = 16;

// A list that can still scroll its own entries that way takes the wheel itself.
function listTakes(target, dx, dy) {
  const list = target.closest?.(".lumara-list, .lumara-popup");
  if (!list) return false;
  if (dy > 0 && list.scrollTop + list.clientHeight < list.scrollHeight) return true;
  if (dy < 0 && list.scrollTop > 0) return true;
  if (dx > 0 && list.scrollLeft + list.clientWidth < list.scrollWidth) return true;
  return dx < 0 && list.scrollLeft > 0;
}

// A wheel event's movement in CSS pixels; shift turns a vertical wheel sideways.
export function wheelPixels(event, pageHeight) {
  const unit = event.deltaMode === 1 ? LINE_PX : event.deltaMode === 2 ? pageHeight : 1;
  let dx = event.deltaX * unit;
  let dy = event.deltaY * unit;
  if (event.shiftKey && dx === 0) [dx, dy] = [dy, 0];
  return { dx, dy };
}

export class WheelScroll {
  constructor(scrollView) {
    this.scrollView = scrollView;
    this.dx = 0;
    this.dy = 0;
    this.frame = null;
    this.touch = null;
    const root = scrollView.view.root;
    root.addEventListener("wheel", (event) => this.wheel(event), { passive: false });
    root.addEventListener("pointerdown", (event) => this.touchStart(event));
    root.addEventListener("pointermove", (event) => this.touchMove(event));
    for (const end of ["pointerup", "pointercancel"]) {
      root.addEventListener(end, (event) => {
        if (this.touch?.id === event.pointerId) this.touch = null;
      });
    }
  }

  wheel(event) {
    if (event.ctrlKey) return;  // the browser's zoom
    const { dx, dy } = wheelPixels(event, this.scrollView.visibleArea().height);
    if (listTakes(event.target, dx, dy)) return;
    if (event.target.closest?.("dialog")) return;
    event.preventDefault();
    this.add(dx, dy);
  }

  // A finger dragged over the form moves it along (the bars go the other way).
  touchStart(event) {
    if (event.pointerType !== "touch" || this.touch) return;
    if (event.target.closest?.(".lumara-scrollbar, .lumara-list, input, textarea")) return;
    this.touch = { id: event.pointerId, x: event.clientX, y: event.clientY };
  }

  touchMove(event) {
    if (this.touch?.id !== event.pointerId) return;
    this.add(this.touch.x - event.clientX, this.touch.y - event.clientY);
    this.touch.x = event.clientX;
    this.touch.y = event.clientY;
  }

  add(dx, dy) {
    this.dx += dx;
    this.dy += dy;
    if (this.frame === null) {
      this.frame = requestAnimationFrame(() => {
        this.frame = null;
        const { dx: x, dy: y } = this;
        this.dx = 0;
        this.dy = 0;
        this.scrollView.scrollByPixels(false, x);
        this.scrollView.scrollByPixels(true, y);
      });
    }
  }
}
