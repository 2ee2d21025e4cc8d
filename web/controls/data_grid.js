// A data grid: a header of its columns at their stored widths, captions centred, over an
// empty white body (the grid shows no rows).

import { element, setText } from "lumara/dom.js";
import { pixelsX } from "lumara/geometry.js";

export function template() {
  const e = element("div", "lumara-grid lumara-sunken", { role: "grid", tabindex: "0" });
  const header = element("div", "lumara-grid-header", { role: "row" });
  header.appendChild(element("div", "lumara-grid-selector", { role: "presentation" }));
  e.appendChild(header);
  return e;
}

export function update(control) {
  const header = control.element.firstChild;
  const columns = Array.isArray(control.props.Columns) ? control.props.Columns : [];
  while (header.children.length > columns.length + 1) header.lastChild.remove();
  columns.forEach((column, i) => {
    let cell = header.children[i + 1];
    if (!cell) header.appendChild((cell = element("div", "", { role: "columnheader" })));
    cell.style.width = `${Math.max(0, pixelsX(control, column.Width))}px`;
    const align = Number(column.Alignment);
    cell.style.textAlign = "center";
    cell.dataset.alignment = align === 1 ? "right" : align === 2 ? "center" : "left";
    setText(cell, column.Caption);
  });
}
