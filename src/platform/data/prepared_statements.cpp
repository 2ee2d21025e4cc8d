/*
 * Keeps idle prepared statements in a list ordered by when they came back. take removes an entry
 * and hands its handle to the caller; keep resets a handle and appends it, so a statement in use
 * is not in the list. Destruction frees no handles: the owner calls free_all while the connection
 * is still there.
 */
#include "platform/data/prepared_statements.h"

#include <sqlext.h>

#include <algorithm>
#include <utility>

#include "platform/data/odbc_attribute.h"

namespace platform::data {

namespace {

// A kept statement must not point at the buffers of the record set that used it last.
bool back_to_defaults(SQLHSTMT statement) {
  return SQL_SUCCEEDED(SQLFreeStmt(statement, SQL_CLOSE)) &&
         SQL_SUCCEEDED(SQLFreeStmt(statement, SQL_UNBIND)) &&
         SQL_SUCCEEDED(SQLFreeStmt(statement, SQL_RESET_PARAMS)) &&
         SQL_SUCCEEDED(
             SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, odbc_integer_attribute(1), 0)) &&
         SQL_SUCCEEDED(SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0)) &&
         SQL_SUCCEEDED(SQLSetStmtAttr(statement, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0));
}

}  // namespace

// The source is left empty, so that two objects do not free the same handle.
PreparedStatements::PreparedStatements(PreparedStatements&& other) noexcept
    : kept_(std::exchange(other.kept_, {})) {}

PreparedStatements& PreparedStatements::operator=(PreparedStatements&& other) noexcept {
  if (this != &other) {
    free_all();
    kept_ = std::exchange(other.kept_, {});
  }
  return *this;
}

SQLHSTMT PreparedStatements::take(std::string_view text) {
  auto found = std::find_if(kept_.rbegin(), kept_.rend(),
                            [&](const Kept& kept) { return kept.text == text; });
  if (found == kept_.rend()) {
    return SQL_NULL_HSTMT;
  }
  SQLHSTMT statement = found->statement;
  // base() of a reverse iterator lies one place further on, hence std::next: for texts A, B, A the
  // match is index 2 and index 2 is erased.
  kept_.erase(std::next(found).base());
  return statement;
}

void PreparedStatements::keep(std::string text, SQLHSTMT statement) {
  if (!back_to_defaults(statement)) {
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return;
  }
  // A seventeenth statement pushes out the front one, which has waited longest.
  if (kept_.size() >= kMostKept) {
    SQLFreeHandle(SQL_HANDLE_STMT, kept_.front().statement);
    kept_.erase(kept_.begin());
  }
  kept_.push_back({std::move(text), statement});
}

void PreparedStatements::free_all() {
  for (const Kept& kept : kept_) {
    SQLFreeHandle(SQL_HANDLE_STMT, kept.statement);
  }
  kept_.clear();
}

}  // namespace platform::data
