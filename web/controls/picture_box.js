// A picture box: a flat face-coloured container that clips what lies inside it.

import { element } from "lumara/dom.js";

export function template() {
  return element("div", "lumara-picture", { role: "group" });
}

export function update() {}
