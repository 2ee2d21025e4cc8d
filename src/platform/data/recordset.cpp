#include "platform/data/recordset.h"

#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/data/connection.h"
#include "platform/data/connection_internals.h"
#include "platform/data/odbc_diagnostics.h"
#include "platform/runtime/runtime_error.h"

namespace platform::data {

namespace {

constexpr int kNoCurrentRecord = 3021;
constexpr int kItemNotFound = 3265;
// As long as a command may run before the driver is asked to cancel it.
constexpr int kQueryTimeoutSeconds = 30;

[[noreturn]] void raise_closed() {
  runtime::raise(runtime::kDatabaseError, "Operation is not allowed when the object is closed");
}

}  // namespace

Recordset::Impl::~Impl() {
  close();
}

void Recordset::Impl::report_time(std::chrono::steady_clock::time_point since) const {
  if (env->on_database_time) env->on_database_time(std::chrono::steady_clock::now() - since);
}

void Recordset::Impl::release_statement() {
  if (statement == SQL_NULL_HSTMT) return;
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  statement = SQL_NULL_HSTMT;
  if (connection != nullptr) std::erase(connection->active, this);
}

void Recordset::Impl::close() {
  release_statement();
  if (connection != nullptr) connection->forget(this);
  connection = nullptr;
  kinds.clear();
  row.clear();
  ahead.clear();
  open = false;
  at_eof = true;
}

void Recordset::Impl::execute(const std::string& sql, Connection::Impl& on) {
  if (env->on_query) env->on_query(sql);
  on.make_room_for_statement();
  auto started = std::chrono::steady_clock::now();
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, on.dbc, &statement))) {
    statement = SQL_NULL_HSTMT;
    raise_database_error(SQL_HANDLE_DBC, on.dbc, "Cannot make an ODBC statement");
  }
  SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                 reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(kQueryTimeoutSeconds)), 0);
  std::vector<SQLCHAR> text(sql.begin(), sql.end());
  text.push_back('\0');
  SQLRETURN rc = SQLExecDirect(statement, text.data(), SQL_NTS);
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    std::string message = diagnostic_text(SQL_HANDLE_STMT, statement);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    statement = SQL_NULL_HSTMT;
    report_time(started);
    runtime::raise(runtime::kDatabaseError,
                   message.empty() ? "The query could not be executed" : message);
  }
  connection = &on;
  on.attached.push_back(this);
  on.active.push_back(this);
  open = true;

  SQLSMALLINT columns = 0;
  SQLNumResultCols(statement, &columns);
  kinds.resize(static_cast<size_t>(columns));
  for (SQLSMALLINT c = 1; c <= columns; ++c) {
    SQLSMALLINT type = SQL_VARCHAR;
    SQLDescribeCol(statement, static_cast<SQLUSMALLINT>(c), nullptr, 0, nullptr, &type, nullptr,
                   nullptr, nullptr);
    kinds[static_cast<size_t>(c - 1)] = column_kind(type);
  }
  row.resize(kinds.size());
  if (columns == 0) {
    release_statement();
    at_eof = true;
  } else {
    at_eof = !fetch_from_driver(row);
  }
  report_time(started);
}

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
  auto fits = [&](SQLLEN ind) { return ind != SQL_NO_TOTAL && ind >= 0 && ind < room; };
  if (rc == SQL_SUCCESS || fits(indicator)) {
    size_t length = fits(indicator) ? static_cast<size_t>(indicator) : std::strlen(chunk.data());
    assign_column_value(kind, std::string_view(chunk.data(), length), into);
    return;
  }
  // A long value comes in pieces; each full piece carries a terminating zero. When the driver
  // tells the whole length, the rest comes in one piece of the right size.
  long_text.assign(chunk.data(), chunk.size() - 1);
  std::vector<char> rest;
  std::vector<char>* piece = &chunk;
  if (indicator != SQL_NO_TOTAL && indicator > room) {
    long_text.reserve(static_cast<size_t>(indicator) + 1);
    rest.resize(static_cast<size_t>(indicator) - long_text.size() + 1);
    piece = &rest;
  }
  SQLLEN piece_room = static_cast<SQLLEN>(piece->size());
  auto piece_fits = [&](SQLLEN ind) { return ind != SQL_NO_TOTAL && ind >= 0 && ind < piece_room; };
  for (;;) {
    rc = SQLGetData(statement, column, SQL_C_CHAR, piece->data(), piece_room, &indicator);
    if (rc == SQL_NO_DATA) break;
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

bool Recordset::Impl::fetch_from_driver(std::vector<runtime::Value>& into) {
  if (statement == SQL_NULL_HSTMT) return false;
  SQLRETURN rc = SQLFetch(statement);
  if (rc == SQL_NO_DATA) {
    // Finished statements free their place at once, so another may run on the connection.
    release_statement();
    return false;
  }
  if (!SQL_SUCCEEDED(rc)) {
    std::string message = diagnostic_text(SQL_HANDLE_STMT, statement);
    release_statement();
    runtime::raise(runtime::kDatabaseError,
                   message.empty() ? "The next row could not be read" : message);
  }
  into.resize(kinds.size());
  for (size_t c = 0; c < kinds.size(); ++c) read_cell(static_cast<SQLUSMALLINT>(c + 1), into[c]);
  return true;
}

void Recordset::Impl::advance() {
  if (!ahead.empty()) {
    row = std::move(ahead.front());
    ahead.pop_front();
    return;
  }
  auto started = std::chrono::steady_clock::now();
  at_eof = !fetch_from_driver(row);
  report_time(started);
}

void Recordset::Impl::read_rest_into_memory() {
  auto started = std::chrono::steady_clock::now();
  std::vector<runtime::Value> next;
  while (fetch_from_driver(next)) ahead.push_back(std::move(next));
  release_statement();
  report_time(started);
}

Recordset::Recordset() : impl_(std::make_unique<Impl>()) {}

Recordset::~Recordset() = default;

void Recordset::open(const std::string& sql, Connection& connection) {
  impl_->close();
  if (!connection.is_open()) raise_closed();
  impl_->env = &connection.environment();
  try {
    impl_->execute(sql, connection.impl());
  } catch (...) {
    impl_->close();
    throw;
  }
}

bool Recordset::is_open() const {
  return impl_->open;
}

bool Recordset::eof() const {
  if (!impl_->open) raise_closed();
  return impl_->at_eof;
}

const runtime::Value& Recordset::field(int i) const {
  if (!impl_->open) raise_closed();
  if (i < 0 || static_cast<size_t>(i) >= impl_->kinds.size()) {
    runtime::raise(kItemNotFound, "Item cannot be found in the collection");
  }
  if (impl_->at_eof) runtime::raise(kNoCurrentRecord, "There is no current record");
  return impl_->row[static_cast<size_t>(i)];
}

int Recordset::field_count() const {
  if (!impl_->open) raise_closed();
  return static_cast<int>(impl_->kinds.size());
}

void Recordset::move_next() {
  if (!impl_->open) raise_closed();
  if (impl_->at_eof) runtime::raise(kNoCurrentRecord, "There is no current record");
  impl_->advance();
}

void Recordset::close() {
  impl_->close();
}

}  // namespace platform::data
