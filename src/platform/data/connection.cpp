#include "platform/data/connection.h"

#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/data/connection_internals.h"
#include "platform/data/connection_routing.h"
#include "platform/data/odbc_diagnostics.h"
#include "platform/data/odbc_environment.h"
#include "platform/runtime/runtime_error.h"

namespace platform::data {

namespace {

// Passwords this short are not scrubbed from driver messages: replacing every occurrence of
// one or two characters would garble the message, and drivers do not echo passwords anyway.
constexpr size_t kShortestScrubbedSecret = 4;

SQLPOINTER integer_attribute(int value) {
  return reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(value));
}

}  // namespace

Connection::Impl::~Impl() {
  disconnect();
}

void Connection::Impl::disconnect() {
  // Record sets may outlive their connection; they end up closed, not dangling.
  while (!attached.empty()) attached.back()->close();
  if (dbc != SQL_NULL_HDBC) {
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    dbc = SQL_NULL_HDBC;
  }
  max_active_statements = 0;
}

void Connection::Impl::make_room_for_statement() {
  if (max_active_statements == 0) return;
  while (!active.empty() && active.size() >= max_active_statements) {
    active.front()->read_rest_into_memory();
  }
}

void Connection::Impl::forget(Recordset::Impl* recordset) {
  std::erase(active, recordset);
  std::erase(attached, recordset);
}

Connection::Connection(const DataEnvironment& env) : env_(&env), impl_(std::make_unique<Impl>()) {}

Connection::~Connection() = default;

bool Connection::is_open() const {
  return impl_->dbc != SQL_NULL_HDBC;
}

std::string Connection::routed_description() const {
  return impl_->routed_description;
}

void Connection::open() {
  impl_->disconnect();
  impl_->routed_description.clear();
  RoutedConnection routed = route_connection_string(connection_string_, env_->routing);
  impl_->routed_description = platform::data::routed_description(routed);
  std::string_view secret =
      routed.password.size() >= kShortestScrubbedSecret ? std::string_view(routed.password) : "";

  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, odbc_environment(), &dbc))) {
    raise_database_error(SQL_HANDLE_ENV, odbc_environment(), "Cannot make an ODBC connection");
  }
  if (timeout_seconds_ > 0) {
    // Without a login time-out some drivers wait for an unresponsive server indefinitely.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, integer_attribute(timeout_seconds_), 0);
    SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT, integer_attribute(timeout_seconds_), 0);
  }

  auto started = std::chrono::steady_clock::now();
  std::vector<SQLCHAR> in(routed.odbc_connection_string.begin(),
                          routed.odbc_connection_string.end());
  in.push_back('\0');
  // The completed connection string is never asked for: it holds the password in clear.
  SQLRETURN rc =
      SQLDriverConnect(dbc, nullptr, in.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  std::fill(in.begin(), in.end(), SQLCHAR{0});
  if (env_->on_database_time) env_->on_database_time(std::chrono::steady_clock::now() - started);
  if (!SQL_SUCCEEDED(rc)) {
    std::string text = diagnostic_text(SQL_HANDLE_DBC, dbc, secret);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (text.empty()) text = "The connection could not be opened";
    runtime::raise(runtime::kDatabaseError, std::move(text));
  }
  impl_->dbc = dbc;

  SQLUSMALLINT max_active = 0;
  if (SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_MAX_CONCURRENT_ACTIVITIES, &max_active, sizeof max_active,
                               nullptr))) {
    impl_->max_active_statements = max_active;
  }
}

}  // namespace platform::data
