// A picture box: a flat face-coloured container that clips what lies inside it.

import { opening } from "lumara/markup.js";

export function markup(control, marks) {
  return `${opening("div", "lumara-picture", marks, ' role="group"')}</div>`;
}

export function update() {}
