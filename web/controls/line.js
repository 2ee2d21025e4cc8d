// A line from (X1, Y1) to (X2, Y2): an SVG element spanning its two points, drawn as an
// etched grey line with a white highlight.

import { pixelsX, pixelsY, setBox } from "lumara/geometry.js";

const SVG = "http://www.w3.org/2000/svg";

export function template() {
  const svg = document.createElementNS(SVG, "svg");
  svg.setAttribute("class", "lumara-line");
  svg.setAttribute("role", "separator");
  for (const stroke of ["#808080", "#ffffff"]) {
    const line = document.createElementNS(SVG, "line");
    line.setAttribute("stroke", stroke);
    line.setAttribute("stroke-width", "1");
    line.setAttribute("shape-rendering", "crispEdges");
    svg.appendChild(line);
  }
  return svg;
}

export function update() {}

export function place(control) {
  const p = control.props;
  const x1 = pixelsX(control, p.X1), y1 = pixelsY(control, p.Y1);
  const x2 = pixelsX(control, p.X2), y2 = pixelsY(control, p.Y2);
  const left = Math.min(x1, x2), top = Math.min(y1, y2);
  setBox(control, left, top, Math.abs(x2 - x1), Math.abs(y2 - y1));
  const horizontal = Math.abs(y2 - y1) < Math.abs(x2 - x1);
  [...control.element.children].forEach((line, i) => {
    const dx = horizontal ? 0 : i, dy = horizontal ? i : 0;
    line.setAttribute("x1", String(x1 - left + dx + 0.5));
    line.setAttribute("y1", String(y1 - top + dy + 0.5));
    line.setAttribute("x2", String(x2 - left + dx + 0.5));
    line.setAttribute("y2", String(y2 - top + dy + 0.5));
  });
}
