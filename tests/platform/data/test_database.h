#pragma once
// The databases the data layer is tested against: an SQLite file through the SQLite3 driver
// and the throwaway PostgreSQL server through the PostgreSQL Unicode driver. Each is reached
// the way the document reaches a repository: Provider=MSDAORA with the Data Source "db".

#include <memory>
#include <string>

#include "platform/data/connection.h"
#include "platform/data/data_environment.h"

namespace platform::data::testing {

class TestDatabase {
 public:
  virtual ~TestDatabase() = default;

  // Runs a statement that sets up the test (not through the record set under test where the
  // database allows).
  virtual void exec(const std::string& sql) = 0;
  // A table name of this test alone (tests of several processes share one server).
  const std::string& table() const { return table_; }

  std::string user;
  std::string password;
  DataEnvironment environment;

  // The connection string the document would build for this database's login.
  std::string connection_string() const;
  std::unique_ptr<Connection> connect(int timeout_seconds = 10) const;

 protected:
  explicit TestDatabase(std::string table) : table_(std::move(table)) {}

 private:
  std::string table_;
};

// "sqlite" or "postgres"; the PostgreSQL one throws (failing the test) when the server's
// variables are missing.
std::unique_ptr<TestDatabase> make_test_database(const std::string& backend);

}  // namespace platform::data::testing
