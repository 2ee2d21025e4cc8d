#include "platform/data/connection.h"

#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/data/connection_internals.h"
#include "platform/data/connection_pool.h"
#include "platform/data/connection_routing.h"
#include "platform/data/driver_handles.h"
#include "platform/data/odbc_attribute.h"
#include "platform/data/odbc_diagnostics.h"
#include "platform/data/odbc_environment.h"
#include "platform/runtime/runtime_error.h"

namespace platform::data {

namespace {

// Passwords this short are not scrubbed from driver messages: replacing every occurrence of
// one or two characters would garble the message, and drivers do not echo passwords anyway.
constexpr size_t kShortestScrubbedSecret = 4;

// Caps the page cache of an SQLite connection that will be kept (the driver has no keyword for
// it): an idle kept connection otherwise holds every page it has read, up to about 2 MiB. A
// failure leaves the driver's cache as it is; the connection works either way.
void limit_page_cache(SQLHDBC dbc, int kib) {
  if (kib <= 0) {
    return;
  }
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) {
    return;
  }
  std::string pragma = "PRAGMA cache_size = -" + std::to_string(kib);
  SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(pragma.data()), SQL_NTS);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

}  // namespace

Connection::Impl::~Impl() {
  disconnect();
}

void Connection::Impl::disconnect() {
  // Record sets may outlive their connection; they end up closed, not dangling.
  while (!attached.empty()) {
    attached.back()->close();
  }
  if (dbc != SQL_NULL_HDBC) {
    pooled.dbc = dbc;
    pooled.max_active_statements = max_active_statements;
    if (pool) {
      pool->check_in(std::move(pooled));
    } else {
      disconnect_pooled(pooled);
    }
    dbc = SQL_NULL_HDBC;
  }
  pool.reset();
  pooled = PooledConnection{};
  max_active_statements = 0;
  block_fetch.reset();
}

void Connection::Impl::adopt(PooledConnection reused, std::shared_ptr<ConnectionPool> from) {
  dbc = reused.dbc;
  max_active_statements = reused.max_active_statements;
  pooled = std::move(reused);
  pool = std::move(from);
}

void Connection::Impl::make_room_for_statement() {
  if (max_active_statements == 0) {
    return;
  }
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
  connect(true);
}

void Connection::open_new() {
  connect(false);
}

void Connection::connect(bool take_idle) {
  impl_->disconnect();
  impl_->routed_description.clear();
  RoutedConnection routed = route_connection_string(connection_string_, env_->routing);
  impl_->routed_description = platform::data::routed_description(routed);
  std::string_view secret =
      routed.password.size() >= kShortestScrubbedSecret ? std::string_view(routed.password) : "";

  auto started = std::chrono::steady_clock::now();
  auto report_time = [&] {
    if (env_->on_database_time) {
      env_->on_database_time(std::chrono::steady_clock::now() - started);
    }
  };
  std::optional<PooledConnection> fresh;
  if (env_->pool) {
    PoolKey key = pool_key(routed.odbc_connection_string, timeout_seconds_);
    if (take_idle) {
      if (std::optional<PooledConnection> reused = env_->pool->check_out(key)) {
        impl_->adopt(std::move(*reused), env_->pool);
        report_time();
        return;
      }
    }
    fresh = poolable(routed.odbc_connection_string, routed.family, key);
  }
  DriverFamily kind = routed.family;

  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, odbc_environment(), &dbc))) {
    raise_database_error(SQL_HANDLE_ENV, odbc_environment(), "Cannot make an ODBC connection");
  }
  if (timeout_seconds_ > 0) {
    // Without a login time-out some drivers wait for an unresponsive server indefinitely.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, odbc_integer_attribute(timeout_seconds_), 0);
    SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT, odbc_integer_attribute(timeout_seconds_),
                      0);
  }

  SQLRETURN rc = connect_driver(dbc, routed.odbc_connection_string, kind, env_->driver_list_lock);
  report_time();
  if (!SQL_SUCCEEDED(rc)) {
    std::string text = diagnostic_text(SQL_HANDLE_DBC, dbc, secret);
    free_unconnected(dbc, kind, env_->driver_list_lock);
    if (text.empty()) {
      text = "The connection could not be opened";
    }
    runtime::raise(runtime::kDatabaseError, std::move(text));
  }
  impl_->dbc = dbc;
  impl_->pooled.kind = kind;
  if (fresh) {
    fresh->connected_at = std::chrono::steady_clock::now();
    impl_->pooled = std::move(*fresh);
    impl_->pool = env_->pool;
    if (kind == DriverFamily::kSqlite) {
      limit_page_cache(dbc, env_->pool->settings().sqlite_cache_kib);
    }
  }
  impl_->pooled.driver_list_lock = env_->driver_list_lock;

  SQLUSMALLINT max_active = 0;
  if (SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_MAX_CONCURRENT_ACTIVITIES, &max_active, sizeof max_active,
                               nullptr))) {
    impl_->max_active_statements = max_active;
  }
}

}  // namespace platform::data
