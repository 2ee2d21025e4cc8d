-- The form repository as Lumara reads it, for SQL Server. Every column may be null, as in the
-- application that owns the repository; Lumara checks values when it reads them.

create table table_window_db (
  id numeric(10, 0) null,
  objid numeric(10, 0) null,
  top_c numeric(10, 0) null,
  bottom_c numeric(10, 0) null,
  left_c numeric(10, 0) null,
  right_c numeric(10, 0) null,
  title nvarchar(2000) null,
  ver_customer nvarchar(2000) null
);
create index table_window_db_id on table_window_db (id);
create index table_window_db_objid on table_window_db (objid);

create table table_control_db (
  control2window_db numeric(10, 0) null,
  top_c numeric(10, 0) null,
  bottom_c numeric(10, 0) null,
  left_c numeric(10, 0) null,
  right_c numeric(10, 0) null,
  title nvarchar(2000) null,
  intval4 numeric(10, 0) null,
  name nvarchar(2000) null,
  vlink_name nvarchar(2000) null,
  type numeric(10, 0) null,
  objid numeric(10, 0) null
);
create index table_control_db_window on table_control_db (control2window_db);

create table table_value_item (
  value2control_db numeric(10, 0) null,
  value2 nvarchar(2000) null,
  intval3 numeric(10, 0) null
);
create index table_value_item_control on table_value_item (value2control_db);

create table mtm_window_db4_rc_config1 (
  window_db2rc_config numeric(10, 0) null,
  rc_config2window_db numeric(10, 0) null
);
create index mtm_window_db4_rc_config1_rc on mtm_window_db4_rc_config1 (rc_config2window_db);
