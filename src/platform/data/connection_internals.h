#pragma once
// What a connection and the record sets opened on it share. Internal to the data layer.

#include <sql.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "platform/data/column_value.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

namespace platform::data {

struct Connection::Impl {
  SQLHDBC dbc = SQL_NULL_HDBC;
  std::string routed_description;  // password masked
  // How many statements the driver keeps active at once on one connection; 0: no limit.
  SQLUSMALLINT max_active_statements = 0;
  // Record sets whose statement still has rows to fetch from the driver, oldest first.
  std::vector<Recordset::Impl*> active;
  // Every record set opened on this connection and not yet closed.
  std::vector<Recordset::Impl*> attached;

  ~Impl();
  void disconnect();
  // Before another statement executes: where the driver cannot keep one more statement active,
  // the oldest active record sets read the rest of their rows into memory.
  void make_room_for_statement();
  void forget(Recordset::Impl* recordset);
};

struct Recordset::Impl {
  Connection::Impl* connection = nullptr;
  const DataEnvironment* env = nullptr;
  SQLHSTMT statement = SQL_NULL_HSTMT;  // while rows remain to be fetched from the driver
  std::vector<ColumnKind> kinds;
  std::vector<runtime::Value> row;                // the current row
  std::deque<std::vector<runtime::Value>> ahead;  // rows read ahead of the current one
  // Small: some drivers fill the whole buffer for every cell (strncpy pads with zeros).
  std::vector<char> chunk = std::vector<char>(512);
  std::string long_text;
  bool open = false;
  bool at_eof = true;

  ~Impl();
  void execute(const std::string& sql, Connection::Impl& on);
  void advance();
  // Reads the rest of the driver's rows into memory and frees the statement.
  void read_rest_into_memory();
  void close();

 private:
  bool fetch_from_driver(std::vector<runtime::Value>& into);
  void read_cell(SQLUSMALLINT column, runtime::Value& into);
  void release_statement();
  void report_time(std::chrono::steady_clock::time_point since) const;
};

}  // namespace platform::data
