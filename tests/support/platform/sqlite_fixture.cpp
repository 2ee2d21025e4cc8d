/*
 * Builds SQLite database files by running SQL on them through SQLite's own library. Every call
 * opens the file, creating it if needed, runs the text and closes it again, so no connection stays
 * open between calls.
 */
#include "support/platform/sqlite_fixture.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace lumara::testing {

namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};

void run_on_file(const std::string& path, const std::string& sql) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Takes ownership before rc is checked, because SQLite usually hands out a handle even when
  // opening fails, and that handle must be closed too.
  std::unique_ptr<sqlite3, CloseDatabase> db(raw);
  if (rc != SQLITE_OK) {
    throw std::runtime_error("cannot open " + path + ": " +
                             (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  char* error = nullptr;
  if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // SQLite allocated the message, so it is copied and freed before the throw.
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("SQLite: " + message + " in: " + sql.substr(0, 200));
  }
}

}  // namespace

void make_sqlite_database(const std::string& path, const std::string& sql) {
  run_on_file(path, sql);
}

SqliteFixture::SqliteFixture(const std::string& sql) : file_(directory_.file("test.db")) {
  run_on_file(file_, sql);
}

void SqliteFixture::exec(const std::string& sql) const {
  run_on_file(file_, sql);
}

std::string SqliteFixture::odbc_connection_string() const {
  return "Driver=SQLite3;Database=" + file_ + ";";
}

}  // namespace lumara::testing
