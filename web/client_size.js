// Tells the document when the page's client area changes size, once the size has settled
// (a window dragged wider changes it every frame), so that it arranges its scroll bars anew.
// The size is the one the resize observer saw after the browser's own layout: reading the
// element's size when the timer fires would lay out the page then, in the middle of a drawing
// whose elements are still joining it.

const SETTLE_MS = 150;

export class ClientSize {
  // report(width, height) is called with the settled size in whole CSS pixels whenever it
  // differs from what the document was last told (lastTold()).
  constructor(root, { report, lastTold, settleMs = SETTLE_MS }) {
    this.report = report;
    this.lastTold = lastTold;
    this.settleMs = settleMs;
    this.timer = null;
    this.size = null;
    new ResizeObserver((entries) => this.changed(entries.at(-1).contentRect)).observe(root);
  }

  changed({ width, height }) {
    this.size = { width: Math.round(width), height: Math.round(height) };
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      const { width, height } = this.size;
      const told = this.lastTold();
      if (told && told.width === width && told.height === height) return;
      this.report(width, height);
    }, this.settleMs);
  }
}
