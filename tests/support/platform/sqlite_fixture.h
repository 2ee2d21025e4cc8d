#pragma once
// SQLite database files for tests, written with the sqlite3 library itself (not through the
// ODBC driver under test), in a temporary directory of their own.

#include <string>

#include "support/platform/temp_directory.h"

namespace lumara::testing {

class SqliteFixture {
 public:
  // Makes an empty database file; then runs sql (any number of statements) when given.
  explicit SqliteFixture(const std::string& sql = "");

  // Runs statements on the file; a failure throws std::runtime_error with SQLite's message.
  void exec(const std::string& sql) const;

  const std::string& database_file() const { return file_; }
  // The ODBC connection string of the file through the "SQLite3" driver, without a login.
  std::string odbc_connection_string() const;
  const TempDirectory& directory() const { return directory_; }

 private:
  TempDirectory directory_;
  std::string file_;
};

// Writes a database file at path from SQL text (any number of statements).
void make_sqlite_database(const std::string& path, const std::string& sql);

}  // namespace lumara::testing
