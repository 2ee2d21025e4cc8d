-- The form repository as Lumara reads it, for Oracle. Every column may be null, as in the
-- application that owns the repository; Lumara checks values when it reads them.

create table table_window_db (
  id number(10),
  objid number(10),
  top_c number(10),
  bottom_c number(10),
  left_c number(10),
  right_c number(10),
  title varchar2(2000),
  ver_customer varchar2(2000)
);
create index table_window_db_id on table_window_db (id);
create index table_window_db_objid on table_window_db (objid);

create table table_control_db (
  control2window_db number(10),
  top_c number(10),
  bottom_c number(10),
  left_c number(10),
  right_c number(10),
  title varchar2(2000),
  intval4 number(10),
  name varchar2(2000),
  vlink_name varchar2(2000),
  type number(10),
  objid number(10)
);
create index table_control_db_window on table_control_db (control2window_db);

create table table_value_item (
  value2control_db number(10),
  value2 varchar2(2000),
  intval3 number(10)
);
create index table_value_item_control on table_value_item (value2control_db);

create table mtm_window_db4_rc_config1 (
  window_db2rc_config number(10),
  rc_config2window_db number(10)
);
create index mtm_window_db4_rc_config1_rc on mtm_window_db4_rc_config1 (rc_config2window_db);
