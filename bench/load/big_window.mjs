// The big window of the drawing benchmarks: 2,000 controls of every common kind in a repository
// of its own, for startServer({ sql: repositorySql() }), opened at BIG_WINDOW_PATH.

export const CONTROLS = 2000;
const WINDOW_OBJID = 268436900;
export const BIG_WINDOW_PATH = "/form?p=900|0|demo||oracle|demo|";

// Fifty rows of forty controls each, every kind of the mix in every row (the window stays
// within the 16-bit twips the document computes in).
export function repositorySql() {
  const kinds = [0, 3, 4, 6, 7, 9, 19, 14, 0, 3];
  const rows = [];
  for (let i = 0; i < CONTROLS; i++) {
    const row = Math.floor(i / 40), column = i % 40;
    const kind = kinds[i % kinds.length];
    const top = 4 + row * 22, left = 4 + column * 50;
    const height = kind === 19 ? 1 : 20;
    rows.push(`(${WINDOW_OBJID}, ${kind}, ${top}, ${top + height}, ${left}, ${left + 46}, ` +
      `'Item ${i}', 'field_${i}', '', 0, ${900000 + i})`);
  }
  return [
    `insert into table_window_db values (900, ${WINDOW_OBJID}, 0, ${8 + 50 * 22}, 0, ${8 + 40 * 50}, 'Big', 'std');`,
    "insert into table_control_db (control2window_db, type, top_c, bottom_c, left_c, right_c, " +
      `title, name, vlink_name, intval4, objid) values ${rows.join(",\n")};`,
  ].join("\n");
}
