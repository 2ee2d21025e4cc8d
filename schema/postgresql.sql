-- The form repository as Lumara reads it: windows, their controls, the controls' list values
-- and the links between windows and resource configurations. Numbers are numeric without a
-- scale, as the owning application declares them, so fractions and values beyond 16 or 32 bits
-- can be stored; Lumara checks values when it reads them. Every column may be null.

create table table_window_db (
  id numeric,
  objid numeric,
  top_c numeric,
  bottom_c numeric,
  left_c numeric,
  right_c numeric,
  title varchar(2000),
  ver_customer varchar(2000)
);
create index table_window_db_id on table_window_db (id);
create index table_window_db_objid on table_window_db (objid);

create table table_control_db (
  control2window_db numeric,
  top_c numeric,
  bottom_c numeric,
  left_c numeric,
  right_c numeric,
  title varchar(2000),
  intval4 numeric,
  name varchar(2000),
  vlink_name varchar(2000),
  type numeric,
  objid numeric
);
create index table_control_db_window on table_control_db (control2window_db);

create table table_value_item (
  value2control_db numeric,
  value2 varchar(2000),
  intval3 numeric
);
create index table_value_item_control on table_value_item (value2control_db);

create table mtm_window_db4_rc_config1 (
  window_db2rc_config numeric,
  rc_config2window_db numeric
);
create index mtm_window_db4_rc_config1_rc on mtm_window_db4_rc_config1 (rc_config2window_db);
