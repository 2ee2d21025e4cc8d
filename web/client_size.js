// Tells the document when the page's client area changes size, once the size has settled
// (a window dragged wider changes it every frame), so that it arranges its scroll bars anew.

const SETTLE_MS = 150;

export class ClientSize {
  // report(width, height) is called with the settled size in CSS pixels whenever it differs
  // from what the document was last told (lastTold()).
  constructor(root, { report, lastTold, settleMs = SETTLE_MS }) {
    this.root = root;
    this.report = report;
    this.lastTold = lastTold;
    this.settleMs = settleMs;
    this.timer = null;
    new ResizeObserver(() => this.changed()).observe(root);
  }

  changed() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      const width = this.root.clientWidth, height = this.root.clientHeight;
      const told = this.lastTold();
      if (told && told.width === width && told.height === height) return;
      this.report(width, height);
    }, this.settleMs);
  }
}
