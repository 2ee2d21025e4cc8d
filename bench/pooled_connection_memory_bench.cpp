// What a kept SQLite connection costs: the heap each idle connection in the pool holds once
// it has read a 2,000-row window (heap_kib_per_idle_connection), and the time of that read on
// a kept connection, for page caches of several sizes (0: the driver's own).
//
//   build/bin/pooled_connection_memory_bench

#include <malloc.h>
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/connection.h"
#include "platform/data/connection_pool.h"
#include "platform/data/recordset.h"

namespace {

constexpr int kRows = 2000;
constexpr int kKeptConnections = 16;

void check(SQLRETURN rc, const char* what) {
  if (!SQL_SUCCEEDED(rc)) {
    throw std::runtime_error(std::string("ODBC failed: ") + what);
  }
}

// Writes the rows straight through ODBC, apart from the data layer being measured: about as
// many bytes as the control rows of a 2,000-control window.
void create_database(const std::string& odbc) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), "environment");
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), "connection handle");
  std::string text = odbc;
  check(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                         nullptr, SQL_DRIVER_NOPROMPT),
        "connect");
  const std::vector<std::string> statements{
      "create table rows_db (id integer primary key, title text, name text, top_c integer)",
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
          std::to_string(kRows) +
          ") insert into rows_db select i, 'Title of row ' || i || ' ' || hex(randomblob(30)), "
          "'name_' || i, i * 40 from n"};
  for (std::string statement : statements) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), "statement handle");
    SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(statement.data()), SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    check(rc, statement.substr(0, 40).c_str());
  }
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

struct BenchDatabase {
  BenchDatabase() {
    if (getenv("ODBCSYSINI") == nullptr) {
      setenv("ODBCSYSINI", LUMARA_ODBC_DIR, 1);
    }
    folder =
        std::filesystem::temp_directory_path() / ("lumara-pool-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string file = (folder / "bench.db").string();
    create_database("Driver=SQLite3;Database=" + file);
    odbc = "Driver=SQLite3;Database=" + file + ";NoCreat=1";
  }
  ~BenchDatabase() { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  std::string odbc;
};

BenchDatabase& database() {
  static BenchDatabase db;
  return db;
}

size_t heap_in_use() {
  return mallinfo2().uordblks;
}

void read_window(platform::data::Connection& connection) {
  platform::data::Recordset rows;
  rows.open("select id, title, name, top_c from rows_db order by id", connection);
  int64_t count = 0;
  while (!rows.eof()) {
    benchmark::DoNotOptimize(rows.field(1));
    rows.move_next();
    ++count;
  }
  if (count != kRows) {
    throw std::runtime_error("read " + std::to_string(count) + " rows");
  }
}

void BM_KeptSqliteConnection(benchmark::State& state) {
  BenchDatabase& db = database();
  platform::data::PoolSettings settings;
  settings.sqlite_cache_kib = static_cast<int>(state.range(0));
  settings.max_idle_per_key = kKeptConnections;
  settings.max_idle_total = kKeptConnections;
  platform::data::DataEnvironment env;
  env.routing.data_sources["bench"] = db.odbc;
  env.routing.allow_unlisted = false;
  auto open = [&] {
    auto connection = std::make_unique<platform::data::Connection>(env);
    connection->set_connection_string("Data Source=bench;Provider=MSDAORA");
    connection->open();
    return connection;
  };

  // The pool itself, and the driver and its library loaded, before the figure's baseline.
  env.pool = std::make_shared<platform::data::ConnectionPool>(settings);
  read_window(*open());
  env.pool = std::make_shared<platform::data::ConnectionPool>(settings);
  malloc_trim(0);
  size_t before = heap_in_use();
  {
    // All open at once, so that each is a connection of its own; then all kept.
    std::vector<std::unique_ptr<platform::data::Connection>> open_now;
    for (int i = 0; i < kKeptConnections; ++i) {
      open_now.push_back(open());
      read_window(*open_now.back());
    }
  }
  size_t kept = env.pool->idle_count();
  double per_connection = (static_cast<double>(heap_in_use()) - static_cast<double>(before)) /
                          static_cast<double>(kept) / 1024.0;

  for (auto _ : state) {
    read_window(*open());
  }
  state.counters["heap_kib_per_idle_connection"] = per_connection;
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_KeptSqliteConnection)
    ->Arg(0)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
