// `lumara check-settings`: the file is read like every command reads it, then each listed
// repository is tried and the answers are printed as a table.

#include <utility>

#include <gtest/gtest.h>

#include "render_fixture.h"
#include "support/platform/silent_listener.h"

namespace lumara::testing {
namespace {

// Runs the check-settings command on settings written by each test and reads its exit code and
// table. The fixture holds one small window in a SQLite repository; check() starts the command on
// the current settings file and row_of() cuts one repository's line out of the table. A test that
// needs other settings must call write_settings before check(), since the child process reads the
// file itself. The expected exit codes are 0 when the repositories answer, 1 when one does not,
// and 2 when the settings are refused.
class CheckSettingsTest : public RenderFixture {
 protected:
  CheckSettingsTest() { repo.add_window(1, 1001, 0, 100, 0, 200, "Small"); }

  CliResult check(std::map<std::string, std::optional<std::string>> env = {}) {
    return run_lumara(
        CliRun{{"check-settings", "--settings", settings_file.string(), "--timeout", "2"},
               std::move(env),
               {}});
  }

  // The table's line for one repository.
  static std::string row_of(const std::string& out, const std::string& name) {
    // The newline ties the name to the start of a line, and the space after it keeps "pg" from
    // matching the "pg_wrong" row. A missing row gives an empty string, in which a search for " ok
    // " or " no " finds nothing.
    size_t start = out.find("\n" + name + " ");
    if (start == std::string::npos) {
      return {};
    }
    // If the row has no closing newline, the length comes out huge and substr stops at the end of
    // the output.
    return out.substr(start + 1, out.find('\n', start + 1) - start - 1);
  }
};

TEST_F(CheckSettingsTest, TriesEveryListedRepositoryAndSaysWhichAnswered) {
  SilentListener silent;
  PgRepoFixture pg;
  // A semicolon separates attributes in an ODBC connection string, so this value also tries how a
  // password is quoted.
  const std::string wrong_password = "wrong;pw\"x";
  write_settings("[data_sources.missing]\nodbc = \"Driver=SQLite3;Database=" +
                 (dir.path() / "absent.db").string() + "\"\n" + "[data_sources.pg]\nodbc = \"" +
                 pg.odbc_connection_string() + "\"\nprobe_user = \"" + pg.user_name() +
                 "\"\nprobe_password_env = \"CHECK_PG_PASSWORD\"\n" +
                 "[data_sources.pg_wrong]\nodbc = \"" + pg.odbc_connection_string() +
                 "\"\nprobe_user = \"" + pg.user_name() +
                 "\"\nprobe_password_env = \"CHECK_PG_WRONG\"\n" +
                 "[servers.hangs]\nodbc = \"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" +
                 std::to_string(silent.port()) + ";Database=x\"\n");
  CliResult r = check({{"CHECK_PG_PASSWORD", pg.password()}, {"CHECK_PG_WRONG", wrong_password}});
  EXPECT_EQ(r.exit_code, 1) << r.err << r.out;

  // The SQLite fixture and PostgreSQL with the probe's login answer; a missing file is not
  // created, a wrong password and a server that never answers are reported.
  EXPECT_NE(row_of(r.out, "repo").find("data source  ok"), std::string::npos) << r.out;
  EXPECT_NE(row_of(r.out, "pg").find(" ok "), std::string::npos) << r.out;
  EXPECT_NE(row_of(r.out, "missing").find(" no "), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "absent.db"));
  EXPECT_NE(row_of(r.out, "pg_wrong").find(" no "), std::string::npos) << r.out;
  std::string hangs = row_of(r.out, "hangs");
  EXPECT_NE(hangs.find("server       no"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(wrong_password), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(pg.password()), std::string::npos) << r.out;
}

TEST_F(CheckSettingsTest, AllAnsweringExitsZero) {
  CliResult r = check();
  EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_NE(row_of(r.out, "repo").find(" ok "), std::string::npos) << r.out;
}

TEST_F(CheckSettingsTest, AMistypedKeyIsRefusedWithItsLineBeforeAnythingIsTried) {
  write_settings("[web]\nlistn = \"127.0.0.1:1\"\n");
  CliResult r = check();
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find(settings_file.string() +
                       ":4: unknown key web.listn (nearest known name: web.listen)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find("REPOSITORY"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace lumara::testing
