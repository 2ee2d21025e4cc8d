#pragma once
// What a connection and the record sets opened on it share. Internal to the data layer.

#include <sql.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/column_value.h"
#include "platform/data/connection.h"
#include "platform/data/connection_pool.h"
#include "platform/data/query.h"
#include "platform/data/recordset.h"

namespace platform::data {

struct Connection::Impl {
  SQLHDBC dbc = SQL_NULL_HDBC;
  std::string routed_description;  // password masked
  // How many statements the driver keeps active at once on one connection; 0: no limit.
  SQLUSMALLINT max_active_statements = 0;
  // Where the driver connection goes when this one closes (null: it is disconnected), and what
  // the pool needs to know about it.
  std::shared_ptr<ConnectionPool> pool;
  PooledConnection pooled;
  // Whether record sets on this connection may fetch blocks of rows into bound columns (the
  // driver can re-read a long cell of a block); unknown until the first record set asks.
  std::optional<bool> block_fetch;
  // Record sets whose statement still has rows to fetch from the driver, oldest first.
  std::vector<Recordset::Impl*> active;
  // Every record set opened on this connection and not yet closed.
  std::vector<Recordset::Impl*> attached;

  ~Impl();
  void disconnect();
  // Takes a driver connection handed out by the pool.
  void adopt(PooledConnection reused, std::shared_ptr<ConnectionPool> from);
  // Before another statement executes: where the driver cannot keep one more statement active,
  // the oldest active record sets read the rest of their rows into memory.
  void make_room_for_statement();
  void forget(Recordset::Impl* recordset);
  bool can_fetch_blocks();
  // Whether queries with keys run prepared with the keys bound (and their statements are kept
  // for the next query of the same text), else as their written text. Only the SQLite driver:
  // it prepares again by itself when the schema changed under a kept statement, where a
  // server's kept plan could refuse to run.
  bool can_bind_keys() const { return pooled.kind == DriverFamily::kSqlite; }
};

// A block of rows fetched into bound columns: per column, one cell buffer a row (text with its
// terminating zero) and one indicator a row.
struct RowBlock {
  std::vector<SQLLEN> widths;
  std::vector<std::unique_ptr<char[]>> cells;
  std::vector<std::vector<SQLLEN>> indicators;
  std::vector<SQLUSMALLINT> statuses;
  SQLULEN rows = 0;     // rows the driver fills per fetch
  SQLULEN fetched = 0;  // rows the last fetch filled
  SQLULEN next = 0;     // the next of them to hand out

  const char* cell(size_t column, SQLULEN row) const {
    return cells[column].get() + static_cast<size_t>(row) * static_cast<size_t>(widths[column]);
  }
};

struct Recordset::Impl {
  Connection::Impl* connection = nullptr;
  const DataEnvironment* env = nullptr;
  SQLHSTMT statement = SQL_NULL_HSTMT;  // while rows remain to be fetched from the driver
  // The text the statement was prepared with when it goes back to the connection's prepared
  // statements once its rows are read; empty for a statement that is freed.
  std::string prepared_text;
  std::vector<SQLINTEGER> bound_keys;  // the keys' storage while the statement executes
  std::vector<ColumnKind> kinds;
  std::vector<runtime::Value> row;                // the current row
  std::deque<std::vector<runtime::Value>> ahead;  // rows read ahead of the current one
  // Small: some drivers fill the whole buffer for every cell (strncpy pads with zeros).
  std::vector<char> chunk = std::vector<char>(512);
  std::string long_text;
  // Set while rows come a block at a time into bound columns, else each cell is read alone.
  std::unique_ptr<RowBlock> block;
  bool open = false;
  bool at_eof = true;

  ~Impl();
  void execute(const Query& query, Connection::Impl& on);
  void advance();
  // Reads the rest of the driver's rows into memory and frees the statement.
  void read_rest_into_memory();
  void close();

 private:
  bool fetch_from_driver(std::vector<runtime::Value>& into);
  bool fetch_from_block(std::vector<runtime::Value>& into);
  void bind_block(const std::vector<SQLULEN>& sizes);
  void read_cell(SQLUSMALLINT column, runtime::Value& into);
  // Gives the statement back to the connection's prepared statements when it came from there
  // and is still good (reusable), else frees it.
  void release_statement(bool reusable = true);
  // A statement for the query on the connection: a kept prepared one, or a new one, prepared
  // when the keys are bound. Raises kDatabaseError when the driver refuses.
  void make_statement(const Query& query, Connection::Impl& on, bool bind_keys);
  // Frees the statement and raises kDatabaseError with its diagnostics: a row could not be read.
  [[noreturn]] void fail_fetch();
  void report_time(std::chrono::steady_clock::time_point since) const;
};

}  // namespace platform::data
