// The page's reader of the host's change records: each kind of record, and the whole stream of
// a tabbed window read back into the same controls and properties the headless host dumps.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import WebSocket from "ws";

import { pageHello, startServer } from "./support/lumara_server.mjs";
import { readChanges } from "../../web/change_reader.js";

const TABBED = "/form?p=10|1|demo||oracle|demo|";

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server?.stop();
});

test("each kind of record becomes the change the view applies", () => {
  const cases = [
    // A label with only its box given: the rest of its values are a new label's.
    [[0, 7, 5, "Label1", 3, 2, 15, 30, 975, 255, 1],
      { op: "create", id: 7, name: "Label1", index: 3, cls: "Label", container: 2,
        props: { Left: 15, Top: 30, Width: 975, Height: 255, Visible: true, Caption: "", Tag: "" } }],
    [[0, 1, 1, "HScroll1", -1, 0],
      { op: "create", id: 1, name: "HScroll1", index: null, cls: "HScrollBar", container: null,
        props: { Left: 0, Top: 0, Width: 0, Height: 0, Visible: false, Value: 0, Max: 32767,
          SmallChange: 1, LargeChange: 1, Tag: "" } }],
    [[0, 9, 9, "Option1", 1, 4, 0, 0, 0, 0, 0, "Yes", 1],
      { op: "create", id: 9, name: "Option1", index: 1, cls: "OptionButton", container: 4,
        props: { Left: 0, Top: 0, Width: 0, Height: 0, Visible: false, Caption: "Yes", Value: true, Tag: "" } }],
    [[0, 3, 10, "DataGrid1", 1, 0, 0, 0, 0, 0, 0, [["Pos.", 600.5, 1]]],
      { op: "create", id: 3, name: "DataGrid1", index: 1, cls: "DataGrid", container: null,
        props: { Left: 0, Top: 0, Width: 0, Height: 0, Visible: false,
          Columns: [{ Caption: "Pos.", Width: 600.5, Alignment: 1 }], Tag: "" } }],
    [[0, 4, 12, "Line1", 1, 0, 1, 75],
      { op: "create", id: 4, name: "Line1", index: 1, cls: "Line", container: null,
        props: { Visible: true, X1: 75, Y1: 0, X2: 0, Y2: 0, Tag: "" } }],
    [[1, 7, 6, "Name"], { op: "set", id: 7, prop: "Caption", value: "Name" }],
    [[1, 7, 4, false], { op: "set", id: 7, prop: "Visible", value: false }],
    [[1, 3, 17, [["a", 1, 0]]],
      { op: "set", id: 3, prop: "Columns", value: [{ Caption: "a", Width: 1, Alignment: 0 }] }],
    [[2, 7, 0], { op: "reparent", id: 7, container: null }],
    [[3, 0, [1, 7]], { op: "zorder", container: null, order: [1, 7] }],
    [[4, 2, 7, 1], { op: "zorder", container: 2, id: 7, position: 1 }],
    [[5, 7], { op: "destroy", id: 7 }],
    [[6, 2], { op: "refresh", id: 2 }],
  ];
  for (const [record, change] of cases) assert.deepEqual(readChanges([record]), [change], JSON.stringify(record));
  assert.deepEqual(readChanges([[99, 1], "x", [1, 7, 99, 0]]), [], "records it does not know are left out");
  assert.deepEqual(readChanges(undefined), []);
});

// Opens the window over the page protocol, switches to the contacts page (nested tabs, a grid)
// and keeps the page's copy of every control from the records alone.
async function pageCopy(events) {
  const socket = new WebSocket(`ws://127.0.0.1:${server.port}/ws`, { origin: server.origin });
  const controls = new Map();
  let doc = null;
  let answered = null;
  socket.on("message", (data) => {
    const message = JSON.parse(String(data));
    if (message.type === "welcome") doc = message.doc;
    if (message.type === "result") answered?.();
    if (message.type !== "batch") return;
    for (const change of readChanges(message.changes)) {
      if (change.op === "create") controls.set(change.id, { ...change, props: { ...change.props } });
      if (change.op === "set") controls.get(change.id).props[change.prop] = change.value;
      if (change.op === "reparent") controls.get(change.id).container = change.container;
      if (change.op === "destroy") controls.delete(change.id);
    }
    socket.send(JSON.stringify({ type: "ack", batch: message.batch }));
  });
  await new Promise((resolve, reject) => {
    socket.once("open", resolve);
    socket.once("error", reject);
  });
  // A call queued behind the events returns after all of their batches.
  const barrier = () => new Promise((resolve) => {
    answered = resolve;
    socket.send(JSON.stringify({ type: "call", call: 1, method: "ItemCount", args: ["a", "|"] }));
  });
  socket.send(JSON.stringify(await pageHello(server.origin, TABBED)));
  await barrier();
  for (const [kind, control, value] of events) {
    socket.send(JSON.stringify({ type: "event", doc, kind, control, value }));
  }
  await barrier();
  socket.close();
  return controls;
}

test("the stream of a tabbed window reads back into the controls the headless host dumps", async () => {
  const controls = await pageCopy([["tab", "SSTab1(0)", 2]]);
  const dump = await server.render(server.origin + TABBED, ["tab SSTab1(0) 2"]);
  const nameOf = (c) => (c.index === null || c.index === undefined ? c.name : `${c.name}(${c.index})`);
  const byName = new Map([...controls.values()].map((c) => [nameOf(c), c]));
  assert.equal(byName.size, dump.controls.length);
  for (const entry of dump.controls) {
    const copy = byName.get(nameOf(entry));
    assert.ok(copy, nameOf(entry));
    assert.equal(copy.cls, entry.class, nameOf(entry));
    assert.deepEqual(copy.props, entry.props, nameOf(entry));
    const container = copy.container === null ? null : nameOf(controls.get(copy.container));
    assert.equal(container, entry.container, nameOf(entry));
  }
});
