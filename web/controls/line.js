// A line from (X1, Y1) to (X2, Y2): an SVG element spanning its two points, drawn as an
// etched grey line with a white highlight.

import { pixelsX, pixelsY, setBox } from "lumara/geometry.js";
import { opening } from "lumara/markup.js";

const STROKES = ["#808080", "#ffffff"];

// The box spanning the two points and each stroke's ends within it, as numbers.
function geometry(control) {
  const p = control.props;
  const x1 = pixelsX(control, p.X1), y1 = pixelsY(control, p.Y1);
  const x2 = pixelsX(control, p.X2), y2 = pixelsY(control, p.Y2);
  const left = Math.min(x1, x2), top = Math.min(y1, y2);
  const horizontal = Math.abs(y2 - y1) < Math.abs(x2 - x1);
  const ends = STROKES.map((stroke, i) => {
    const dx = horizontal ? 0 : i, dy = horizontal ? i : 0;
    return [x1 - left + dx + 0.5, y1 - top + dy + 0.5, x2 - left + dx + 0.5, y2 - top + dy + 0.5];
  });
  return { left, top, width: Math.abs(x2 - x1), height: Math.abs(y2 - y1), ends };
}

// Whether two strokes' ends are the same numbers (compared as numbers: writing a fraction as
// text is slow, and the markup writes each once already).
function sameEnds(a, b) {
  if (!a) return false;
  for (let i = 0; i < a.length; i++) {
    for (let k = 0; k < 4; k++) if (a[i][k] !== b[i][k]) return false;
  }
  return true;
}

export function markup(control, marks) {
  const { ends } = geometry(control);
  control.drawnEnds = ends;
  const lines = STROKES.map((stroke, i) => {
    const [x1, y1, x2, y2] = ends[i];
    return `<line stroke="${stroke}" stroke-width="1" shape-rendering="crispEdges" ` +
      `x1="${x1}" y1="${y1}" x2="${x2}" y2="${y2}"></line>`;
  });
  return `${opening("svg", "lumara-line", marks, ' role="separator"')}${lines.join("")}</svg>`;
}

export function update() {}

export function place(control) {
  const { left, top, width, height, ends } = geometry(control);
  setBox(control, left, top, width, height);
  if (sameEnds(control.drawnEnds, ends)) return;
  control.drawnEnds = ends;
  [...control.element.children].forEach((line, i) => {
    ["x1", "y1", "x2", "y2"].forEach((name, k) => line.setAttribute(name, String(ends[i][k])));
  });
}
