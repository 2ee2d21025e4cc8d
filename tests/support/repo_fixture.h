#pragma once
// Form repositories for tests: the schema of schema/ plus rows added through a small builder.
// RepoFixture is an SQLite file in a temporary directory; PgRepoFixture is a fresh database on
// the throwaway PostgreSQL server of scripts/with-postgres.sh (it throws, failing the test,
// when that server's variables are missing).

#include <string>
#include <vector>

#include "platform/data/data_environment.h"
#include "sql_value.h"

namespace lumara::testing {

class Repository {
 public:
  virtual ~Repository() = default;
  Repository(const Repository&) = delete;
  Repository& operator=(const Repository&) = delete;

  // Runs one statement on the repository.
  virtual void exec(const std::string& sql) = 0;
  // The ODBC connection string that a data source entry routes to (without a login).
  virtual std::string odbc_connection_string() const = 0;
  // The login view_form must be given for this repository.
  virtual std::string user_name() const { return ""; }
  virtual std::string password() const { return ""; }

  void add_window(const SqlValue& id, const SqlValue& objid, const SqlValue& top_c,
                  const SqlValue& bottom_c, const SqlValue& left_c, const SqlValue& right_c,
                  const SqlValue& title = "", const SqlValue& ver_customer = "");
  void add_control(const SqlValue& window_objid, const SqlValue& type, const SqlValue& top_c,
                   const SqlValue& bottom_c, const SqlValue& left_c, const SqlValue& right_c,
                   const SqlValue& title = "", const SqlValue& name = "",
                   const SqlValue& vlink_name = "", const SqlValue& intval4 = 0,
                   const SqlValue& objid = 0);
  void add_value_item(const SqlValue& control_objid, const SqlValue& value2,
                      const SqlValue& intval3);
  void add_rc_link(const SqlValue& window_objid, const SqlValue& rc_objid);
  // Window 1 with controls of most kinds and a tab control whose pages are windows 2 and 3, the
  // second holding a tab control of its own: a window whose tree changes as pages are switched.
  void add_tabbed_window();

  // Adds the data source `name` (Provider=MSDAORA's Data Source) routed to this repository.
  void route(platform::data::DataRouting& routing, const std::string& name = "repo") const;

 protected:
  Repository() = default;
  void create_schema(const std::string& schema_file);
};

class RepoFixture : public Repository {
 public:
  RepoFixture();
  ~RepoFixture() override;

  void exec(const std::string& sql) override;
  std::string odbc_connection_string() const override;
  const std::string& database_file() const { return file_; }

 private:
  std::string directory_;
  std::string file_;
};

class PgRepoFixture : public Repository {
 public:
  PgRepoFixture();
  ~PgRepoFixture() override;

  void exec(const std::string& sql) override;
  std::string odbc_connection_string() const override;
  std::string user_name() const override { return user_; }
  std::string password() const override { return password_; }

 private:
  std::string server_part() const;
  std::string login_part() const;
  std::string host_, port_, user_, password_, admin_db_, database_;
};

}  // namespace lumara::testing
