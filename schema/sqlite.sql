-- The form repository as Lumara reads it: windows, their controls, the controls' list values
-- and the links between windows and resource configurations. Every column may be null, as in
-- the application that owns the repository; Lumara checks values when it reads them.

create table table_window_db (
  id integer,
  objid integer,
  top_c integer,
  bottom_c integer,
  left_c integer,
  right_c integer,
  title text,
  ver_customer text
);
create index table_window_db_id on table_window_db (id);
create index table_window_db_objid on table_window_db (objid);

create table table_control_db (
  control2window_db integer,
  top_c integer,
  bottom_c integer,
  left_c integer,
  right_c integer,
  title text,
  intval4 integer,
  name text,
  vlink_name text,
  type integer,
  objid integer
);
create index table_control_db_window on table_control_db (control2window_db);

create table table_value_item (
  value2control_db integer,
  value2 text,
  intval3 integer
);
create index table_value_item_control on table_value_item (value2control_db);

create table mtm_window_db4_rc_config1 (
  window_db2rc_config integer,
  rc_config2window_db integer
);
create index mtm_window_db4_rc_config1_rc on mtm_window_db4_rc_config1 (rc_config2window_db);
