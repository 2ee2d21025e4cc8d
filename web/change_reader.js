// Reads the host's change records (written by the host's change writer) into the changes the
// form view applies:
//   {op:"create", id, name, index, cls, container, props}   (index and container null when none)
//   {op:"set", id, prop, value}
//   {op:"reparent", id, container}
//   {op:"zorder", container, order} or {op:"zorder", container, id, position}
//   {op:"destroy", id}, {op:"refresh", id}
// A record is an array whose first element is its kind; see the writer for the layout.

// In the order of the host's control classes and properties: a record names them by number.
const CLASSES = [
  "PictureBox", "HScrollBar", "VScrollBar", "CommandButton", "TextBox", "Label", "CheckBox",
  "ComboBox", "ListBox", "OptionButton", "DataGrid", "Shape", "Line", "DirListBox", "TabControl",
];
const PROPERTIES = [
  "Left", "Top", "Width", "Height", "Visible", "Tag", "Caption", "Text", "Value", "Max",
  "SmallChange", "LargeChange", "Tabs", "TabsPerRow", "Tab", "TabCaptions", "Stored", "Columns",
  "BorderStyle", "DrawMode", "FillStyle", "X1", "Y1", "X2", "Y2", "Path", "Entries",
];

const FLAG = (v) => v === 1 || v === true;
const SAME = (v) => v;
const COLUMNS = (v) => (Array.isArray(v)
  ? v.map(([caption, width, alignment]) => ({ Caption: caption, Width: width, Alignment: alignment }))
  : []);

// Each class's properties in order: [name, a new control's value, how to read it].
function box(...own) {
  return [
    ["Left", 0, SAME], ["Top", 0, SAME], ["Width", 0, SAME], ["Height", 0, SAME],
    ["Visible", false, FLAG], ...own, ["Tag", "", SAME],
  ];
}
const CAPTION = ["Caption", "", SAME];
const TEXT = ["Text", "", SAME];
const SCROLL = box(["Value", 0, SAME], ["Max", 32767, SAME], ["SmallChange", 1, SAME],
  ["LargeChange", 1, SAME]);
const LAYOUTS = {
  PictureBox: box(),
  HScrollBar: SCROLL,
  VScrollBar: SCROLL,
  CommandButton: box(CAPTION),
  TextBox: box(TEXT),
  Label: box(CAPTION),
  CheckBox: box(CAPTION, ["Value", 0, SAME]),
  ComboBox: box(TEXT),
  ListBox: box(TEXT),
  OptionButton: box(CAPTION, ["Value", false, FLAG]),
  DataGrid: box(["Columns", [], COLUMNS]),
  Shape: box(["BorderStyle", 1, SAME], ["DrawMode", 13, SAME], ["FillStyle", 1, SAME]),
  Line: [["Visible", false, FLAG], ["X1", 0, SAME], ["Y1", 0, SAME], ["X2", 0, SAME],
    ["Y2", 0, SAME], ["Tag", "", SAME]],
  DirListBox: box(["Path", "", SAME], ["Entries", [], SAME]),
  TabControl: box(["Tabs", 3, SAME], ["TabsPerRow", 3, SAME], ["Tab", 0, SAME],
    ["TabCaptions", ["Tab 0", "Tab 1", "Tab 2"], SAME], ["Stored", 0, SAME]),
};

const container = (id) => (id === 0 ? null : id);

// Read by index rather than by destructuring: a big window has thousands of these records, and
// destructuring goes through an iterator for each one until the code is optimised.
function readCreate(record) {
  const cls = CLASSES[record[2]] ?? "Label";
  const props = {};
  const layout = LAYOUTS[cls] ?? LAYOUTS.Label;
  for (let i = 0; i < layout.length; i++) {
    const field = layout[i], fresh = field[1], value = record[6 + i];
    // A new control's own copy of a list default; the other defaults are plain values.
    props[field[0]] = value !== undefined ? field[2](value) : Array.isArray(fresh) ? fresh.slice() : fresh;
  }
  const index = record[4];
  return {
    op: "create", id: record[1], name: record[3], index: index < 0 ? null : index, cls,
    container: container(record[5]), props,
  };
}

function readRecord(record) {
  if (!Array.isArray(record)) return null;
  switch (record[0]) {
    case 0: return readCreate(record);
    case 1: {
      const prop = PROPERTIES[record[2]];
      if (prop === undefined) return null;
      return { op: "set", id: record[1], prop, value: prop === "Columns" ? COLUMNS(record[3]) : record[3] };
    }
    case 2: return { op: "reparent", id: record[1], container: container(record[2]) };
    case 3: return { op: "zorder", container: container(record[1]), order: record[2] };
    case 4: return { op: "zorder", container: container(record[1]), id: record[2], position: record[3] };
    case 5: return { op: "destroy", id: record[1] };
    case 6: return { op: "refresh", id: record[1] };
    default: return null;
  }
}

// The changes of one batch's records, in order; a record this reader does not know is left out.
export function readChanges(records) {
  const changes = [];
  if (!Array.isArray(records)) return changes;
  // By index: an iterator would make an object for each of a big window's records.
  for (let i = 0; i < records.length; i++) {
    const change = readRecord(records[i]);
    if (change) changes.push(change);
  }
  return changes;
}
