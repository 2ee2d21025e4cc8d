#!/usr/bin/env bash
# Writes a generated SQLite form repository of N windows (default 1000) to OUT: each window has
# labels with text boxes, buttons, a combo box, a check box and a grid with four value items;
# every tenth window also has three tabs showing three of the other windows.
#   bench/catalog/generate_repository.sh 1000 build/bench/generated.db
set -euo pipefail
cd "$(dirname "$0")/../.."
windows=${1:-1000}
out=${2:?usage: generate_repository.sh N OUT}
[[ $windows =~ ^[0-9]+$ ]] || { echo "N must be a whole number" >&2; exit 2; }
rm -f "$out" "$out.partial"
{
  cat schema/sqlite.sql
  cat <<SQL
begin;
create temporary table n as
  with recursive n(i) as (select 1 union all select i + 1 from n where i < $windows) select i from n;
create temporary table k as
  with recursive k(j) as (select 0 union all select j + 1 from k where j < 9) select j from k;
insert into table_window_db
  select i, 300000000 + i, 0, 600, 0, 800, 'Generated window ' || i, 'std' from n;
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
  select 300000000 + i, 0, 10 + j * 30, 30 + j * 30, 10, 110, 'Field ' || j, '', '', 0, i * 100 + j
  from n, k;
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
  select 300000000 + i, 3, 8 + j * 30, 30 + j * 30, 120, 320, '', 'field_' || j, '', 0, i * 100 + 10 + j
  from n, k;
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
  select 300000000 + i, 4, 320, 346, 10 + j * 110, 110 + j * 110, 'Button ' || j, '', '', 0,
    i * 100 + 20 + j
  from n, k where j < 3;
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
  select 300000000 + i, 7, 8, 30, 340, 540, '', 'choice', 'choice_name', 0, i * 100 + 30 from n;
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
  select 300000000 + i, 6, 40, 60, 340, 540, 'Flag', '', '', 0, i * 100 + 31 from n;
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
  select 300000000 + i, 13, 70, 300, 340, 780, '', 'lines', '', 0, i * 100 + 32 from n;
insert into table_value_item
  select i * 100 + 32, 'Column ' || j, 60 + j * 10 from n, k where j < 4;
insert into table_control_db
  (control2window_db, type, top_c, bottom_c, left_c, right_c, title, name, vlink_name, intval4, objid)
  select 300000000 + i, 5, 360, 590, 10, 790, 'Tab ' || j, 'TAB_D_' || j, '', ((i + j) % $windows) + 1,
    i * 100 + 40 + j
  from n, k where i % 10 = 0 and j < 3;
commit;
SQL
} | sqlite3 -bail "$out.partial"
mv "$out.partial" "$out"
echo "$out"
