// New controls that lie out of sight are held back behind placeholders and made after the frame
// showing the rest: whatever happens to them meanwhile (drawn early, destroyed, moved to another
// container, the view cleared), every container ends with its children in the order they were
// created and no placeholder left. The view is driven directly, with the client's own modules.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchBrowser } from "./support/browser.mjs";
import { openModulePage } from "./support/module_page.mjs";

let browser;
let page;

before(async () => {
  browser = await launchBrowser();
  page = await openModulePage(browser, { body: '<main id="root"></main>' });
});

after(async () => {
  await browser?.close();
});

// Runs steps on a fresh view in the page and returns, per container element ("root" or the
// container's name), its children's names, "#comment" for a placeholder left. A step is
// ["batch", changes] (applied as the host's batch is), ["draw"] (the drawing a frame does, which
// holds back new controls out of sight) or ["flush"]; all run before any held control is made;
// then the view draws to its end.
// A control is named by its id: c<id>; `out` puts it out of sight, `held` is a container
// (a picture box) given as the control's container.
function drawnChildren(steps) {
  return page.evaluate(async (steps) => {
    const { FormView } = await import("lumara/form_view.js");
    const root = document.getElementById("root");
    root.replaceChildren();
    const view = new FormView(root);
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    for (const [kind, changes] of steps) {
      if (kind === "batch") view.applyBatch(changes);
      else if (kind === "flush") view.flush();
      else view.drawDirty();
    }
    while (view.dirty.size > 0 || view.later.size > 0 || view.frame !== null) await frame();
    const children = (e) => [...e.childNodes].map((n) => (n.nodeType === Node.COMMENT_NODE ? "#comment" : n.dataset.control));
    const result = { root: children(root) };
    for (const e of root.querySelectorAll(".lumara-picture")) result[e.dataset.control] = children(e);
    return result;
  }, steps);
}

// A label (or with container a picture box's child; with box a picture box) at the left of
// the window, or out of sight past its right edge.
function create(id, { out = false, container = null, box = false } = {}) {
  return {
    op: "create", id, name: `c${id}`, index: null, cls: box ? "PictureBox" : "Label", container,
    props: { Left: out ? 20000 : 0, Top: 15 * id, Width: 600, Height: box ? 3000 : 200, Visible: true, Caption: `${id}`, Tag: "" },
  };
}
const set = (id, prop, value) => ({ op: "set", id, prop, value });

// Controls 1-12 in the root and in a picture box (id 5, in sight), in and out of sight by turns
// and in runs, so that held runs begin, end and lie between drawn controls in both containers.
const MIXED = [
  create(1, { out: true }), create(2, { out: true }), create(3), create(4, { out: true }),
  create(5, { box: true }), create(6, { container: 5, out: true }), create(7, { out: true }),
  create(8, { container: 5 }), create(9, { container: 5, out: true }),
  create(10, { container: 5, out: true }), create(11), create(12, { out: true }),
];
const ROOT = ["c1", "c2", "c3", "c4", "c5", "c7", "c11", "c12"];
const BOX = ["c6", "c8", "c9", "c10"];

test("held controls end among their siblings in the order they were created", async () => {
  const cases = [
    ["drawn in one batch", [["batch", MIXED]], { root: ROOT, c5: BOX }],
    ["drawn over two batches and frames", [["batch", MIXED.slice(0, 6)], ["draw"], ["batch", MIXED.slice(6)]],
      { root: ROOT, c5: BOX }],
    // Drawn alone before the rest of their run (c12 to c14): the first, one inside, the last,
    // two of them, and one alone in its run (c7).
    ...[[12], [13], [14], [12, 14], [14, 12], [7]].map((ids) => [`${ids} brought into sight before its run is made`,
      [["batch", [...MIXED, create(13, { out: true }), create(14, { out: true })]], ["draw"],
        ["batch", ids.map((id) => set(id, "Left", 0))], ["flush"]],
      { root: [...ROOT, "c13", "c14"], c5: BOX }]),
    ["brought into sight one after another, each drawn at a frame",
      [["batch", [...MIXED, create(13, { out: true }), create(14, { out: true })]], ["draw"],
        ["batch", [set(13, "Left", 0)]], ["draw"], ["batch", [set(12, "Left", 0)]], ["draw"]],
      { root: [...ROOT, "c13", "c14"], c5: BOX }],
    ["a held control destroyed, another held one changed", [["batch", MIXED], ["draw"],
      ["batch", [{ op: "destroy", id: 2 }, { op: "destroy", id: 9 }, set(10, "Caption", "x")]]],
    { root: ROOT.filter((n) => n !== "c2"), c5: ["c6", "c8", "c10"] }],
    ["a whole held run destroyed", [["batch", MIXED], ["draw"],
      ["batch", [{ op: "destroy", id: 1 }, { op: "destroy", id: 2 }]]],
    { root: ROOT.slice(2), c5: BOX }],
    ["held controls moved to another container and back", [["batch", MIXED], ["draw"],
      ["batch", [{ op: "reparent", id: 1, container: 5 }, { op: "reparent", id: 9, container: null }]], ["draw"],
      ["batch", [{ op: "reparent", id: 9, container: 5 }]]],
    { root: ROOT.filter((n) => n !== "c1"), c5: ["c6", "c8", "c10", "c1", "c9"] }],
    ["held controls moved away and back, then one brought into sight", [["batch", MIXED], ["draw"],
      ["batch", [{ op: "reparent", id: 1, container: 5 }, { op: "reparent", id: 9, container: null }]], ["draw"],
      ["batch", [{ op: "reparent", id: 9, container: 5 }]], ["draw"], ["batch", [set(9, "Left", 0)]], ["flush"]],
    { root: ROOT.filter((n) => n !== "c1"), c5: ["c6", "c8", "c10", "c1", "c9"] }],
  ];
  for (const [what, steps, expected] of cases) assert.deepEqual(await drawnChildren(steps), expected, what);
});

test("clearing the view while controls are held leaves no placeholder", async () => {
  const children = await page.evaluate(async (changes) => {
    const { FormView } = await import("lumara/form_view.js");
    const root = document.getElementById("root");
    root.replaceChildren();
    const view = new FormView(root);
    view.applyBatch(changes);
    view.drawDirty();
    view.applyBatch([{ op: "destroy", id: 1 }, { op: "destroy", id: 2 }]);
    view.clear();
    return root.childNodes.length;
  }, MIXED);
  assert.equal(children, 0);
});
