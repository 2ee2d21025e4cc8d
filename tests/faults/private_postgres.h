#pragma once
// A PostgreSQL server of the test's own on 127.0.0.1, which the test may stop and start again
// (the shared server of the test run must never be stopped). It accepts password logins for
// a random password; its directory is removed with it.

#include <string>

#include "support/repo_fixture.h"

namespace lumara::testing {

class PrivatePostgres {
 public:
  PrivatePostgres();  // initdb and start; throws std::runtime_error when that fails
  ~PrivatePostgres();
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;

  // Stops the server at once, as a crash or a power cut would (pg_ctl stop -m immediate).
  void stop_immediately();
  // Starts it again on the same port and data.
  void start();

  const std::string& port() const { return port_; }
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }
  // The ODBC connection string of the database `postgres` without the login.
  std::string odbc_connection_string() const;
  // The same with the login, for statements run by the test itself.
  std::string odbc_connection_string_with_login() const;

 private:
  void run_as_server_user(const std::vector<std::string>& argv, const char* what) const;
  std::string directory_;
  std::string port_;
  std::string user_ = "lumara";
  std::string password_;
};

// A form repository in the private server's database, built from the PostgreSQL schema.
class PrivatePgRepository : public Repository {
 public:
  explicit PrivatePgRepository(const PrivatePostgres& server);
  void exec(const std::string& sql) override;
  std::string odbc_connection_string() const override;
  std::string user_name() const override { return server_->user(); }
  std::string password() const override { return server_->password(); }

 private:
  const PrivatePostgres* server_;
};

}  // namespace lumara::testing
