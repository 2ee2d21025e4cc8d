// Draws a `lumara render` dump (the control tree at one moment) with the same drawings as the
// live page: the dump's controls become the changes that would have made them.

import { FormView } from "lumara/form_view.js";

// The document's own stacking, back to front, for dumps that carry none: the page container
// over the main view's tab control over the main view, the test panel and the scroll bars in
// front.
const DOCUMENT_STACKING = [
  "Picture1(0)", "SSTab1(0)", "Picture2(0)", "SSTab2(0)", "Command0", "Command3", "Text1(0)",
  "HScroll1", "VScroll1",
];

function nameOf(entry) {
  return entry.index === null || entry.index === undefined ? entry.name : `${entry.name}(${entry.index})`;
}

export function snapshotChanges(dump) {
  const entries = Array.isArray(dump?.controls) ? dump.controls : [];
  const ids = new Map();
  entries.forEach((entry, i) => ids.set(nameOf(entry), i + 1));
  const changes = [];
  const children = new Map();
  entries.forEach((entry, i) => {
    const container = entry.container ? ids.get(entry.container) ?? null : null;
    changes.push({
      op: "create", id: i + 1, name: entry.name, index: entry.index ?? null, cls: entry.class,
      container, props: { ...entry.props },
    });
    if (!children.has(container)) children.set(container, []);
    children.get(container).push(i + 1);
  });
  for (const [container, order] of children) {
    if (container === null) {
      const rank = (id) => {
        const at = DOCUMENT_STACKING.indexOf(nameOf(entries[id - 1]));
        return at < 0 ? -1 : at;
      };
      order.sort((a, b) => rank(a) - rank(b) || a - b);
    }
    changes.push({ op: "zorder", container, order });
  }
  return changes;
}

export function drawSnapshot(dump, root, twipsPerPixel = 15) {
  const view = new FormView(root);
  view.setScale(twipsPerPixel, twipsPerPixel);
  view.applyBatch(snapshotChanges(dump));
  view.flush();
  return view;
}
