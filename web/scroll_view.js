// The document's main view and the two scroll bars that move it. The page scrolls the form
// only through these bars, the way a user dragging them would: a bar's new value goes to the
// document, which moves the view. The browser's own scroll offsets stay at 0 everywhere.

import { inSight } from "lumara/controls/scroll_bar.js";

const MAIN_VIEW = "Picture1(0)";
const HORIZONTAL = "HScroll1";
const VERTICAL = "VScroll1";

export class ScrollView {
  constructor(view) {
    this.view = view;
    view.afterDraw.push(() => this.linkBars());
  }

  control(name) {
    return this.view.findByName(name);
  }

  get mainView() {
    return this.control(MAIN_VIEW);
  }

  // A bar that is shown, inside the client area, with somewhere to go; null otherwise.
  bar(vertical) {
    const bar = this.control(vertical ? VERTICAL : HORIZONTAL);
    if (!bar?.element || !bar.scrollTo || !inSight(bar)) return null;
    return Math.abs(Number(bar.props.Max) || 0) > 0 ? bar : null;
  }

  // The part of the client area the bars leave, in CSS pixels of the document element.
  visibleArea() {
    const root = this.view.root;
    let width = root.clientWidth;
    let height = root.clientHeight;
    const v = this.control(VERTICAL);
    const h = this.control(HORIZONTAL);
    if (v?.element && inSight(v)) width = Math.min(width, pixels(v, "Left", "X"));
    if (h?.element && inSight(h)) height = Math.min(height, pixels(h, "Top", "Y"));
    return { width, height };
  }

  // Moves a bar by a number of CSS pixels of the view (positive: towards its end), from the
  // value it shows, or with fromDrawn from the value the drawn view stands at (the document's
  // last answer), for moves measured on what is on the screen.
  scrollByPixels(vertical, px, { fromDrawn = false } = {}) {
    const bar = this.bar(vertical);
    if (!bar || px === 0) return false;
    const perPixel = vertical ? this.view.twipsPerPixelY : this.view.twipsPerPixelX;
    const direction = (Number(bar.props.Max) || 0) < 0 ? -1 : 1;
    const before = bar.currentValue();
    const from = fromDrawn ? Number(bar.props.Value) || 0 : before;
    bar.scrollTo(from + direction * Math.round(px * perPixel));
    return bar.currentValue() !== before;
  }

  linkBars() {
    const main = this.mainView;
    if (!main?.element) return;
    if (!main.element.id) main.element.id = "lumara-main-view";
    for (const name of [HORIZONTAL, VERTICAL]) {
      const bar = this.control(name);
      if (bar?.element && !bar.element.hasAttribute("aria-controls")) {
        bar.element.setAttribute("aria-controls", main.element.id);
      }
    }
  }
}

function pixels(control, prop, axis) {
  return (Number(control.props[prop]) || 0) / control.view[`twipsPerPixel${axis}`];
}
