// A data grid: a header of its columns at their stored widths, captions centred, over an
// empty white body (the grid shows no rows).

import { element, setText } from "lumara/dom.js";
import { opening } from "lumara/markup.js";
import { pixelsX } from "lumara/geometry.js";

export function markup(control, marks) {
  return `${opening("div", "lumara-grid lumara-sunken", marks, ' role="grid" tabindex="0"')}` +
    '<div class="lumara-grid-header" role="row"><div class="lumara-grid-selector" role="presentation"></div></div></div>';
}

// Its columns are drawn into it once it is made.
export function adopt(control) {
  update(control);
}

export function update(control) {
  const header = control.element.firstChild;
  const columns = Array.isArray(control.props.Columns) ? control.props.Columns : [];
  while (header.children.length > columns.length + 1) header.lastChild.remove();
  columns.forEach((column, i) => {
    let cell = header.children[i + 1];
    if (!cell) header.appendChild((cell = element("div", "", { role: "columnheader" })));
    // One style write per cell: its width, and the caption centred whatever the alignment.
    cell.style.cssText = `width:${Math.max(0, pixelsX(control, column.Width))}px;text-align:center;`;
    const align = Number(column.Alignment);
    cell.dataset.alignment = align === 1 ? "right" : align === 2 ? "center" : "left";
    setText(cell, column.Caption);
  });
}
