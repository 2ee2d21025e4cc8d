/*
 * Builds throwaway repositories for tests, as a SQLite file or a PostgreSQL database of their own.
 * The Repository methods turn their arguments into insert statements and pass them to exec, which
 * the two fixtures implement for their own database. The fixture constructors create the database
 * and its schema, so rows can be added right away, and the destructors remove it again. The
 * connection string handed out for routing carries no login; PgRepoFixture adds one only to its
 * own connections.
 */
#include "repo_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "odbc_script.h"
#include "platform/data/connection_string.h"

namespace lumara::testing {
namespace {

std::string required_variable(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as missing, so it fails here with a hint and not later
  // in a connection attempt.
  if (value == nullptr || *value == '\0') {
    throw std::runtime_error(std::string(name) +
                             " is not set: run the tests under scripts/with-postgres.sh");
  }
  return value;
}

// The process id separates test programs running at the same time, the counter separates fixtures
// within one: process 4321 gets 4321_1, then 4321_2.
std::string unique_suffix() {
  static std::atomic<int> counter{0};
  return std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace

void Repository::add_window(const SqlValue& id, const SqlValue& objid, const SqlValue& top_c,
                            const SqlValue& bottom_c, const SqlValue& left_c,
                            const SqlValue& right_c, const SqlValue& title,
                            const SqlValue& ver_customer) {
  exec(
      "insert into table_window_db (id, objid, top_c, bottom_c, left_c, right_c, title, "
      "ver_customer) values (" +
      id.literal() + ", " + objid.literal() + ", " + top_c.literal() + ", " + bottom_c.literal() +
      ", " + left_c.literal() + ", " + right_c.literal() + ", " + title.literal() + ", " +
      ver_customer.literal() + ")");
}

// The values follow the column list of the statement, not the parameter order: type is the second
// parameter but the tenth column. Coordinates come as top, bottom, left, right, so 5, 60, 5, 400
// spans 55 down and 395 across.
void Repository::add_control(const SqlValue& window_objid, const SqlValue& type,
                             const SqlValue& top_c, const SqlValue& bottom_c,
                             const SqlValue& left_c, const SqlValue& right_c, const SqlValue& title,
                             const SqlValue& name, const SqlValue& vlink_name,
                             const SqlValue& intval4, const SqlValue& objid) {
  exec(
      "insert into table_control_db (control2window_db, top_c, bottom_c, left_c, right_c, "
      "title, intval4, name, vlink_name, type, objid) values (" +
      window_objid.literal() + ", " + top_c.literal() + ", " + bottom_c.literal() + ", " +
      left_c.literal() + ", " + right_c.literal() + ", " + title.literal() + ", " +
      intval4.literal() + ", " + name.literal() + ", " + vlink_name.literal() + ", " +
      type.literal() + ", " + objid.literal() + ")");
}

// Makes three windows: Main (objid 1001) and two pages (1002 and 1003). Controls name their window
// by objid, while the intval4 of TAB_D_A and TAB_D_B, 2 and 3, equals the id of Page A and Page B.
// Tests may rely on these numbers and titles, so change them with care.
void Repository::add_tabbed_window() {
  add_window(1, 1001, 0, 700, 0, 1000, "Main");
  add_control(1001, 14, 5, 60, 5, 400, "Customer");
  add_control(1001, 0, 10, 30, 10, 110, "Name");
  add_control(1001, 3, 10, 32, 120, 300, "", "name");
  add_control(1001, 5, 10, 30, 320, 400, "Private", "OPT_PRIVATE");
  // The last argument gives this control the objid 77, which the value item on the next line
  // refers to.
  add_control(1001, 13, 70, 200, 10, 600, "", "lines", "", 0, 77);
  add_value_item(77, "Article", 80);
  add_control(1001, 19, 210, 211, 10, 600);
  add_control(1001, 5, 230, 500, 10, 700, "First", "TAB_D_A", "", 2);
  add_control(1001, 5, 230, 500, 10, 700, "Second", "TAB_D_B", "", 3);
  add_window(2, 1002, 0, 100, 0, 100, "Page A");
  add_control(1002, 0, 10, 30, 10, 110, "A1");
  add_control(1002, 6, 40, 60, 10, 110, "A2");
  add_control(1002, 26, 70, 170, 10, 110);
  add_window(3, 1003, 0, 100, 0, 100, "Page B");
  add_control(1003, 7, 10, 32, 10, 110, "", "", "b_combo");
  // Page B holds a control with a TAB_ name itself, so a tab also occurs inside a page.
  add_control(1003, 5, 0, 20, 10, 200, "Nested", "TAB_NESTED");
}

void Repository::add_value_item(const SqlValue& control_objid, const SqlValue& value2,
                                const SqlValue& intval3) {
  exec("insert into table_value_item (value2control_db, value2, intval3) values (" +
       control_objid.literal() + ", " + value2.literal() + ", " + intval3.literal() + ")");
}

void Repository::add_rc_link(const SqlValue& window_objid, const SqlValue& rc_objid) {
  exec(
      "insert into mtm_window_db4_rc_config1 (window_db2rc_config, rc_config2window_db) "
      "values (" +
      window_objid.literal() + ", " + rc_objid.literal() + ")");
}

void Repository::route(platform::data::DataRouting& routing, const std::string& name) const {
  routing.data_sources[name] = odbc_connection_string();
}

// Each statement goes through exec, which in PgRepoFixture connects anew every time, so the script
// cannot depend on session state such as an open transaction.
void Repository::create_schema(const std::string& schema_file) {
  for (const std::string& statement : split_sql_script(read_source_file(schema_file))) {
    exec(statement);
  }
}

RepoFixture::RepoFixture() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumara-repo-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer, and
  // pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory");
  }
  directory_ = pattern;
  file_ = directory_ + "/repository.db";
  // Connects without NoCreat because the file does not exist yet and this first connection has to
  // create it.
  run_odbc_statements("Driver=SQLite3;Database=" + file_,
                      split_sql_script(read_source_file("schema/sqlite.sql")));
}

RepoFixture::~RepoFixture() {
  // The error_code overload reports a failed removal instead of throwing, which in a destructor
  // would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void RepoFixture::exec(const std::string& sql) {
  run_odbc_statements(odbc_connection_string(), {sql});
}

std::string RepoFixture::odbc_connection_string() const {
  // NoCreat keeps the driver from creating an empty database when the file is missing.
  return "Driver=SQLite3;Database=" + file_ + ";NoCreat=1";
}

PgRepoFixture::PgRepoFixture()
    : host_(required_variable("LUMARA_TEST_PG_HOST")),
      port_(required_variable("LUMARA_TEST_PG_PORT")),
      user_(required_variable("LUMARA_TEST_PG_USER")),
      password_(required_variable("LUMARA_TEST_PG_PASSWORD")),
      admin_db_(required_variable("LUMARA_TEST_PG_DB")),
      database_("lumara_repo_" + unique_suffix()) {
  // The new database cannot be connected to before it exists, so it is created from the admin
  // database; create_schema then connects to the new one.
  run_odbc_statements(server_part() + ";Database=" + admin_db_ + login_part(),
                      {"create database " + database_});
  create_schema("schema/postgresql.sql");
}

PgRepoFixture::~PgRepoFixture() {
  try {
    // Dropping also runs from the admin database, as PostgreSQL refuses to drop the one in use by
    // the session. The force option ends connections that a test left open.
    run_odbc_statements(server_part() + ";Database=" + admin_db_ + login_part(),
                        {"drop database if exists " + database_ + " with (force)"});
  } catch (const std::exception&) {
    // The server goes away with the test run; a database left behind does no harm.
  }
}

void PgRepoFixture::exec(const std::string& sql) {
  run_odbc_statements(odbc_connection_string() + login_part(), {sql});
}

std::string PgRepoFixture::server_part() const {
  return "Driver=PostgreSQL Unicode;Server=" + host_ + ";Port=" + port_;
}

std::string PgRepoFixture::login_part() const {
  // The login values are passed through odbc_brace_value because a semicolon separates the parts
  // of a connection string.
  return ";UID=" + platform::data::odbc_brace_value(user_) +
         ";PWD=" + platform::data::odbc_brace_value(password_);
}

std::string PgRepoFixture::odbc_connection_string() const {
  return server_part() + ";Database=" + database_;
}

}  // namespace lumara::testing
