/*
 * Runs a query on a connection and serves its rows one at a time as typed values. open() closes
 * what was there, then execute() makes or reuses a statement, runs it, describes the columns and
 * reads the first row, so eof() has its answer at once. move_next() takes the next row from memory
 * if rows were read ahead, else from the driver, through a bound block of rows or cell by cell.
 * The statement is given up as soon as the rows end, while the record set stays open until
 * close().
 */
#include "platform/data/recordset.h"

#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/data/connection.h"
#include "platform/data/connection_internals.h"
#include "platform/data/odbc_attribute.h"
#include "platform/data/odbc_diagnostics.h"
#include "platform/runtime/runtime_error.h"

namespace platform::data {

namespace {

constexpr int kNoCurrentRecord = 3021;
constexpr int kItemNotFound = 3265;
// As long as a command may run before the driver is asked to cancel it.
constexpr int kQueryTimeoutSeconds = 30;
// Bound cells hold this much text at most (a longer value is read again whole), and at least
// enough for any number's text.
constexpr SQLULEN kWidestBoundCell = 256;
constexpr SQLULEN kNarrowestBoundCell = 40;
// A block of rows takes about this many bytes of cells.
constexpr SQLULEN kBlockBytes = SQLULEN{16} * 1024;
constexpr SQLULEN kMostRowsPerBlock = 64;

[[noreturn]] void raise_closed() {
  runtime::raise(runtime::kDatabaseError, "Operation is not allowed when the object is closed");
}

}  // namespace

Recordset::Impl::~Impl() {
  close();
}

// The answer is worked out once per connection and remembered in block_fetch. Other driver
// families are not asked, and a SQLGetInfo that fails counts as no.
bool Connection::Impl::can_fetch_blocks() {
  if (!block_fetch) {
    // The drivers this is verified with; the rest keep being read a cell at a time. A long
    // cell of a block is read again by positioning on its row and reading it whole, which
    // needs SQLGetData on bound columns of a block.
    SQLUINTEGER extensions = 0;
    bool verified = pooled.kind == DriverFamily::kSqlite || pooled.kind == DriverFamily::kPostgres;
    block_fetch = verified &&
                  SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_GETDATA_EXTENSIONS, &extensions,
                                           sizeof extensions, nullptr)) &&
                  (extensions & SQL_GD_BLOCK) != 0 && (extensions & SQL_GD_BOUND) != 0;
  }
  return *block_fetch;
}

// env must be set before this runs; Recordset::open sets it ahead of execute().
void Recordset::Impl::report_time(std::chrono::steady_clock::time_point since) const {
  if (env->on_database_time) {
    env->on_database_time(std::chrono::steady_clock::now() - since);
  }
}

void Recordset::Impl::release_statement(bool reusable) {
  if (statement == SQL_NULL_HSTMT) {
    return;
  }
  // prepared_text is filled only for a statement that went through SQLPrepare, so one run with
  // SQLExecDirect is freed here. keep() may still free the handle, so it is not ours after this
  // call in either case.
  if (reusable && !prepared_text.empty() && connection != nullptr) {
    connection->pooled.statements.keep(std::move(prepared_text), statement);
  } else {
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
  }
  prepared_text.clear();
  statement = SQL_NULL_HSTMT;
  // The block goes after the statement was unbound or freed: until then the driver holds addresses
  // inside its buffers.
  block.reset();
  if (connection != nullptr) {
    std::erase(connection->active, this);
  }
}

void Recordset::Impl::fail_fetch() {
  // The diagnostics are read before the statement (which holds them) is freed.
  std::string message = diagnostic_text(SQL_HANDLE_STMT, statement);
  // false has the failed statement freed instead of kept for the next query with the same text.
  release_statement(false);
  runtime::raise(runtime::kDatabaseError,
                 message.empty() ? "The next row could not be read" : message);
}

void Recordset::Impl::close() {
  // This needs connection, to hand the statement back and leave the active list, so it comes
  // before the pointer is cleared. A second close() finds no statement and no connection and does
  // no harm.
  release_statement();
  if (connection != nullptr) {
    connection->forget(this);
  }
  connection = nullptr;
  kinds.clear();
  row.clear();
  ahead.clear();
  open = false;
  at_eof = true;
}

// Leaves in statement a handle ready to run: one kept from an earlier query with the same text, or
// a new one, prepared only when keys are to be bound. When it raises, statement is null again, so
// a later close() has nothing to free twice.
void Recordset::Impl::make_statement(const Query& query, Connection::Impl& on, bool bind_keys) {
  if (bind_keys) {
    statement = on.pooled.statements.take(query.text);
    if (statement != SQL_NULL_HSTMT) {
      prepared_text = query.text;
      return;
    }
  }
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, on.dbc, &statement))) {
    statement = SQL_NULL_HSTMT;
    raise_database_error(SQL_HANDLE_DBC, on.dbc, "Cannot make an ODBC statement");
  }
  // A reused statement returned above without this call; it still has the timeout, which the reset
  // in keep() does not touch.
  SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, odbc_integer_attribute(kQueryTimeoutSeconds),
                 0);
  if (!bind_keys) {
    return;
  }
  std::vector<SQLCHAR> text(query.text.begin(), query.text.end());
  text.push_back('\0');
  if (!SQL_SUCCEEDED(SQLPrepare(statement, text.data(), SQL_NTS))) {
    // The message is copied first, since freeing the handle discards its diagnostics.
    std::string message = diagnostic_text(SQL_HANDLE_STMT, statement);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    statement = SQL_NULL_HSTMT;
    runtime::raise(runtime::kDatabaseError,
                   message.empty() ? "The query could not be executed" : message);
  }
  prepared_text = query.text;
}

void Recordset::Impl::execute(const Query& query, Connection::Impl& on) {
  // A query without keys is not prepared, so its statement is not kept for reuse either.
  bool bind_keys = !query.keys.empty() && on.can_bind_keys();
  // The written text is built only for a driver that runs it or a listener that is told it.
  std::string written;
  if (!bind_keys || env->on_query) {
    written = query.keys.empty() ? query.text : query.written();
  }
  // The listener is told before the query runs, so it also hears of queries that then fail.
  if (env->on_query) {
    env->on_query(written);
  }
  // Comes before the new statement is made and before the clock starts, so its time is not in what
  // this call reports.
  on.make_room_for_statement();
  auto started = std::chrono::steady_clock::now();
  try {
    make_statement(query, on, bind_keys);
  } catch (...) {
    report_time(started);
    throw;
  }
  SQLRETURN rc = SQL_SUCCESS;
  if (bind_keys) {
    // The driver stores the addresses of these elements and reads them at SQLExecute, so
    // bound_keys must not be resized in between.
    bound_keys.assign(query.keys.begin(), query.keys.end());
    for (size_t i = 0; i < bound_keys.size() && SQL_SUCCEEDED(rc); ++i) {
      rc = SQLBindParameter(statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                            SQL_C_SLONG, SQL_INTEGER, 0, 0, &bound_keys[i], 0, nullptr);
    }
    if (SQL_SUCCEEDED(rc)) {
      rc = SQLExecute(statement);
    }
  } else {
    std::vector<SQLCHAR> text(written.begin(), written.end());
    text.push_back('\0');
    rc = SQLExecDirect(statement, text.data(), SQL_NTS);
  }
  // SQL_NO_DATA is no failure here: an update or delete that touches no row returns it.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    std::string message = diagnostic_text(SQL_HANDLE_STMT, statement);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    statement = SQL_NULL_HSTMT;
    prepared_text.clear();
    report_time(started);
    runtime::raise(runtime::kDatabaseError,
                   message.empty() ? "The query could not be executed" : message);
  }
  // From here on the record set is on the connection's lists, and an exception is undone by the
  // close() in Recordset::open. The failures above freed the statement themselves, as it was not
  // yet listed.
  connection = &on;
  on.attached.push_back(this);
  on.active.push_back(this);
  open = true;

  SQLSMALLINT columns = 0;
  SQLNumResultCols(statement, &columns);
  kinds.resize(static_cast<size_t>(columns));
  std::vector<SQLULEN> sizes(kinds.size(), 0);
  for (SQLSMALLINT c = 1; c <= columns; ++c) {
    // If the column cannot be described, it is treated as text of unknown size (0), which
    // bind_block gives the widest cell.
    SQLSMALLINT type = SQL_VARCHAR;
    SQLDescribeCol(statement, static_cast<SQLUSMALLINT>(c), nullptr, 0, nullptr, &type,
                   &sizes[static_cast<size_t>(c - 1)], nullptr, nullptr);
    kinds[static_cast<size_t>(c - 1)] = column_kind(type);
  }
  row.resize(kinds.size());
  if (columns > 0 && on.can_fetch_blocks()) {
    bind_block(sizes);
  }
  // A statement with no result columns leaves the record set open, at its end and with no fields.
  if (columns == 0) {
    release_statement();
    at_eof = true;
  } else {
    at_eof = !fetch_from_driver(row);
  }
  report_time(started);
}

// Reads one cell of the current row as text and converts it by the column's kind. The column
// counts from 1, kinds from 0. Repeated SQLGetData calls on a column continue where the last one
// stopped, which is how a long value is put together.
void Recordset::Impl::read_cell(SQLUSMALLINT column, runtime::Value& into) {
  ColumnKind kind = kinds[column - 1];
  SQLLEN indicator = 0;
  SQLLEN room = static_cast<SQLLEN>(chunk.size());
  SQLRETURN rc = SQLGetData(statement, column, SQL_C_CHAR, chunk.data(), room, &indicator);
  if (rc == SQL_NO_DATA) {
    assign_column_value(kind, {}, into);
    return;
  }
  if (!SQL_SUCCEEDED(rc)) {
    raise_database_error(SQL_HANDLE_STMT, statement, "A field could not be read");
  }
  if (indicator == SQL_NULL_DATA) {
    into = runtime::Null{};
    return;
  }
  // Strictly less, because the terminating zero needs a byte: in a room of 10, a length of 9 is
  // whole and a length of 10 was cut.
  auto fits = [&](SQLLEN ind) { return ind != SQL_NO_TOTAL && ind >= 0 && ind < room; };
  if (rc == SQL_SUCCESS || fits(indicator)) {
    // On plain success without a usable length, the terminating zero marks the end of the text.
    size_t length = fits(indicator) ? static_cast<size_t>(indicator) : std::strlen(chunk.data());
    assign_column_value(kind, std::string_view(chunk.data(), length), into);
    return;
  }
  // A long value comes in pieces; each full piece carries a terminating zero. When the driver
  // tells the whole length, the rest comes in one piece of the right size.
  long_text.assign(chunk.data(), chunk.size() - 1);
  std::vector<char> rest;
  std::vector<char>* piece = &chunk;
  // With a room of 256 and a length of 1000, 255 characters are already here and rest gets 1000 -
  // 255 + 1 = 746 bytes: the other 745 and the zero. When the length is not known, chunk is filled
  // again and again instead.
  if (indicator != SQL_NO_TOTAL && indicator > room) {
    long_text.reserve(static_cast<size_t>(indicator) + 1);
    rest.resize(static_cast<size_t>(indicator) - long_text.size() + 1);
    piece = &rest;
  }
  SQLLEN piece_room = static_cast<SQLLEN>(piece->size());
  auto piece_fits = [&](SQLLEN ind) { return ind != SQL_NO_TOTAL && ind >= 0 && ind < piece_room; };
  for (;;) {
    rc = SQLGetData(statement, column, SQL_C_CHAR, piece->data(), piece_room, &indicator);
    if (rc == SQL_NO_DATA) {
      break;
    }
    if (!SQL_SUCCEEDED(rc)) {
      raise_database_error(SQL_HANDLE_STMT, statement, "A field could not be read");
    }
    if (rc == SQL_SUCCESS || piece_fits(indicator)) {
      size_t length =
          piece_fits(indicator) ? static_cast<size_t>(indicator) : std::strlen(piece->data());
      long_text.append(piece->data(), length);
      break;
    }
    long_text.append(piece->data(), piece->size() - 1);
  }
  assign_column_value(kind, long_text, into);
}

// Sets the statement up to fetch many rows per call, with an array of cells and an array of
// lengths for each column. This is an optional speed-up: block is set only when every step worked,
// and otherwise the bindings are undone and fetch_from_driver reads cell by cell.
void Recordset::Impl::bind_block(const std::vector<SQLULEN>& sizes) {
  auto rows_block = std::make_unique<RowBlock>();
  RowBlock& b = *rows_block;
  SQLULEN row_bytes = 0;
  for (SQLULEN size : sizes) {
    // An unknown size (0) or a long column gets the widest cell.
    SQLULEN width = size == 0 ? kWidestBoundCell : std::min(size + 1, kWidestBoundCell);
    // Column sizes of 10, 100 and 5000 give widths of 40, 101 and 256.
    width = std::max(width, kNarrowestBoundCell);
    b.widths.push_back(static_cast<SQLLEN>(width));
    row_bytes += width;
  }
  // Four columns of 40 bytes make 160 per row, and 16384 / 160 = 102 is cut to 64 rows; ten of 256
  // give 6 rows; a row wider than the block still gets 1. The caller passes at least one column,
  // so row_bytes is not zero.
  b.rows = std::clamp<SQLULEN>(kBlockBytes / row_bytes, 1, kMostRowsPerBlock);
  b.statuses.resize(static_cast<size_t>(b.rows));
  for (size_t c = 0; c < sizes.size(); ++c) {
    // The cells of a column are one allocation of their own, so the address given to SQLBindCol
    // holds while b.cells grows.
    b.cells.push_back(std::make_unique<char[]>(static_cast<size_t>(b.widths[c] * b.rows)));
    b.indicators.emplace_back(static_cast<size_t>(b.rows));
    if (!SQL_SUCCEEDED(SQLBindCol(statement, static_cast<SQLUSMALLINT>(c + 1), SQL_C_CHAR,
                                  b.cells[c].get(), b.widths[c], b.indicators[c].data()))) {
      SQLFreeStmt(statement, SQL_UNBIND);
      return;
    }
  }
  auto pointer = [](auto* p) { return reinterpret_cast<SQLPOINTER>(p); };
  if (!SQL_SUCCEEDED(
          SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, odbc_integer_attribute(b.rows), 0)) ||
      !SQL_SUCCEEDED(
          SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, pointer(&b.fetched), 0)) ||
      !SQL_SUCCEEDED(
          SQLSetStmtAttr(statement, SQL_ATTR_ROW_STATUS_PTR, pointer(b.statuses.data()), 0))) {
    // The buffers die on return, so the driver must drop their addresses, and the array size must
    // be 1 again for single-row fetches.
    SQLFreeStmt(statement, SQL_UNBIND);
    SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, odbc_integer_attribute(1), 0);
    SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(statement, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    return;
  }
  // Only the owning pointer moves; the RowBlock stays where it is, so the address of fetched that
  // the driver holds remains right.
  block = std::move(rows_block);
}

// Hands out the next row of the block and asks the driver for another block when it is used up.
// With 64 rows per block, 150 rows come as 64, 64 and 22, and the fetch after those finds the end.
bool Recordset::Impl::fetch_from_block(std::vector<runtime::Value>& into) {
  RowBlock& b = *block;
  if (b.next >= b.fetched) {
    // The driver writes this count during SQLFetch; zeroing it first keeps the last block's count
    // from being taken for a new one.
    b.fetched = 0;
    b.next = 0;
    SQLRETURN rc = SQLFetch(statement);
    if (rc == SQL_NO_DATA || (SQL_SUCCEEDED(rc) && b.fetched == 0)) {
      // This destroys the block that b refers to, so b must not be used afterwards.
      release_statement();
      return false;
    }
    if (!SQL_SUCCEEDED(rc)) {
      fail_fetch();
    }
  }
  SQLULEN r = b.next++;
  // One bad row does not fail the whole fetch: the error is raised when that row is reached, after
  // the good rows before it were served.
  if (b.statuses[r] == SQL_ROW_ERROR) {
    fail_fetch();
  }
  into.resize(kinds.size());
  // The driver is positioned once per row, at its first long cell; further long cells of the row
  // use the same position.
  bool positioned = false;
  for (size_t c = 0; c < kinds.size(); ++c) {
    SQLLEN indicator = b.indicators[c][r];
    if (indicator == SQL_NULL_DATA) {
      into[c] = runtime::Null{};
    } else if (indicator >= 0 && indicator < b.widths[c]) {
      assign_column_value(kinds[c], std::string_view(b.cell(c, r), static_cast<size_t>(indicator)),
                          into[c]);
    } else {
      // Longer than its cell: read it whole from the driver, standing on its row.
      if (!positioned && !SQL_SUCCEEDED(SQLSetPos(statement, static_cast<SQLSETPOSIROW>(r + 1),
                                                  SQL_POSITION, SQL_LOCK_NO_CHANGE))) {
        raise_database_error(SQL_HANDLE_STMT, statement, "A field could not be read");
      }
      positioned = true;
      // Also reached when the driver could not tell the length, since SQL_NO_TOTAL is negative.
      read_cell(static_cast<SQLUSMALLINT>(c + 1), into[c]);
    }
  }
  return true;
}

bool Recordset::Impl::fetch_from_driver(std::vector<runtime::Value>& into) {
  // The statement is gone once the rows have ended, so asking again simply gives false.
  if (statement == SQL_NULL_HSTMT) {
    return false;
  }
  if (block) {
    return fetch_from_block(into);
  }
  SQLRETURN rc = SQLFetch(statement);
  if (rc == SQL_NO_DATA) {
    // Finished statements free their place at once, so another may run on the connection.
    release_statement();
    return false;
  }
  if (!SQL_SUCCEEDED(rc)) {
    fail_fetch();
  }
  // The vector may have been moved from, as read_rest_into_memory does with its rows, so its size
  // is set anew.
  into.resize(kinds.size());
  // Columns are read from left to right, the order in which ODBC drivers in general allow
  // SQLGetData.
  for (size_t c = 0; c < kinds.size(); ++c) {
    read_cell(static_cast<SQLUSMALLINT>(c + 1), into[c]);
  }
  return true;
}

void Recordset::Impl::advance() {
  // Rows in memory come before anything from the driver. Once they run out the statement is
  // already gone, so the fetch below gives false and sets the end.
  if (!ahead.empty()) {
    row = std::move(ahead.front());
    ahead.pop_front();
    return;
  }
  auto started = std::chrono::steady_clock::now();
  at_eof = !fetch_from_driver(row);
  report_time(started);
}

// Moves the unread rows into ahead so that the statement can be given up while this record set is
// still being read. The current row stays in row, untouched.
void Recordset::Impl::read_rest_into_memory() {
  auto started = std::chrono::steady_clock::now();
  std::vector<runtime::Value> next;
  while (fetch_from_driver(next)) {
    ahead.push_back(std::move(next));
  }
  release_statement();
  report_time(started);
}

Recordset::Recordset() : impl_(std::make_unique<Impl>()) {}

Recordset::~Recordset() = default;

void Recordset::open(const std::string& sql, Connection& connection) {
  // With no keys, a '?' in the text is passed on as it stands.
  open(Query{sql, {}}, connection);
}

void Recordset::open(const Query& query, Connection& connection) {
  impl_->close();
  if (!connection.is_open()) {
    raise_closed();
  }
  impl_->env = &connection.environment();
  try {
    impl_->execute(query, connection.impl());
  } catch (...) {
    // execute() can fail on the first row, when the record set is already open and attached;
    // closing leaves it as if it had not been opened.
    impl_->close();
    throw;
  }
}

bool Recordset::is_open() const {
  return impl_->open;
}

bool Recordset::eof() const {
  if (!impl_->open) {
    raise_closed();
  }
  return impl_->at_eof;
}

// The reference points into the current row, so it is good only until the next move_next(), open()
// or close(). The index is checked before the end of the rows, so a bad index there raises
// kItemNotFound.
const runtime::Value& Recordset::field(int i) const {
  if (!impl_->open) {
    raise_closed();
  }
  if (i < 0 || static_cast<size_t>(i) >= impl_->kinds.size()) {
    runtime::raise(kItemNotFound, "Item cannot be found in the collection");
  }
  if (impl_->at_eof) {
    runtime::raise(kNoCurrentRecord, "There is no current record");
  }
  return impl_->row[static_cast<size_t>(i)];
}

// Works at the end of the rows too, as the column kinds stay until close().
int Recordset::field_count() const {
  if (!impl_->open) {
    raise_closed();
  }
  return static_cast<int>(impl_->kinds.size());
}

void Recordset::move_next() {
  if (!impl_->open) {
    raise_closed();
  }
  // With two rows, the second move_next() reaches the end quietly and a third raises.
  if (impl_->at_eof) {
    runtime::raise(kNoCurrentRecord, "There is no current record");
  }
  impl_->advance();
}

void Recordset::close() {
  impl_->close();
}

}  // namespace platform::data
