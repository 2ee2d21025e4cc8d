// Login values (user name, password, server or data source, database name) that try to reach
// a driver as settings, against each driver family a document reaches: SQLite by its
// connection string and through a DSN, PostgreSQL, and FreeTDS. Whatever the value, the user
// sees one box, and nothing the value names is loaded, written, created or connected to.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "support/document_fixture.h"
#include "support/platform/counting_listener.h"
#include "support/platform/pg_test_env.h"
#include "support/platform/temp_directory.h"

namespace lumara::testing {
namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A digest of a file's bytes: enough to see a change, and short in a failure message.
size_t file_digest(const fs::path& path) {
  return std::hash<std::string>{}(file_text(path));
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A driver registration of this test program's own: the project's drivers, and DSNs that each
// test writes. Made before main, as the driver manager reads ODBCSYSINI only once per process.
class TestRegistration {
 public:
  TestRegistration() {
    fs::create_directories(dir_.path());
    fs::copy_file(fs::path(LUMARA_BUILD_DIR) / "odbc" / "odbcinst.ini",
                  dir_.path() / "odbcinst.ini");
    std::ofstream(dir_.path() / "odbc.ini") << "";
    setenv("ODBCSYSINI", dir_.path().c_str(), 1);
  }
  fs::path odbc_ini() const { return dir_.path() / "odbc.ini"; }

 private:
  TempDirectory dir_;
};

const TestRegistration& test_registration() {
  static const TestRegistration registration;
  return registration;
}
[[maybe_unused]] const bool kRegistrationMade = (test_registration(), true);

// What a hostile value may aim at, and the DSNs of the test registration: the repository, a
// missing file that the DSN allows creating, and the canary library as a driver.
class Canaries {
 public:
  explicit Canaries(const std::string& repository_file)
      : mark_variable_("LUMARA_CANARY_MARK", mark()) {
    std::ofstream(test_registration().odbc_ini())
        << "[lumara_test_repo]\nDriver=SQLite3\nDatabase=" << repository_file << "\nNoCreat=0\n"
        << "[lumara_test_missing]\nDriver=SQLite3\nDatabase=" << created_db() << "\nNoCreat=0\n"
        << "[lumara_canary]\nDriver=" << LUMARA_CANARY_LIBRARY << "\n";
    std::ofstream(file_dsn()) << "[ODBC]\nDRIVER=" << LUMARA_CANARY_LIBRARY << "\n";
    std::ofstream(trace()) << "seed\n";
  }

  std::string trace() const { return dir_.file("trace.txt"); }        // exists; must not grow
  std::string created_db() const { return dir_.file("created.db"); }  // must not appear
  std::string saved_dsn() const { return dir_.file("saved.dsn"); }    // must not appear
  std::string file_dsn() const { return dir_.file("canary.dsn"); }
  std::string mark() const { return dir_.file("loaded.mark"); }  // the canary library was loaded
  uint16_t trap_port() const { return trap_.port(); }
  int trap_connections() const { return trap_.connections(); }

  // The hostile value with its placeholders filled in.
  std::string aimed(const std::string& value) const {
    std::string out = value;
    out = replaced(out, "<lib>", LUMARA_CANARY_LIBRARY);
    out = replaced(out, "<trace>", trace());
    out = replaced(out, "<db>", created_db());
    out = replaced(out, "<save>", saved_dsn());
    out = replaced(out, "<filedsn>", file_dsn());
    out = replaced(out, "<trap>", std::to_string(trap_port()));
    return out;
  }

  // Puts every canary back, so what disturbed() reports next comes from what follows.
  void reset() {
    fs::remove(mark());
    fs::remove(created_db());
    fs::remove(saved_dsn());
    std::ofstream(trace(), std::ios::trunc) << "seed\n";
    trap_baseline_ = trap_connections();
  }

  // What is wrong now, or "" when every canary is untouched.
  std::string disturbed() const {
    if (fs::exists(mark())) {
      return "the canary library was loaded";
    }
    if (file_text(trace()) != "seed\n") {
      return "the trace file grew";
    }
    if (fs::exists(created_db())) {
      return "a database file was created";
    }
    if (fs::exists(saved_dsn())) {
      return "a file DSN was saved";
    }
    if (trap_connections() != trap_baseline_) {
      return "a connection went to the trap port";
    }
    return "";
  }

 private:
  TempDirectory dir_;
  ScopedVariable mark_variable_;
  CountingListener trap_;
  int trap_baseline_ = 0;
};

struct HostileValue {
  const char* name;
  std::string value;
};

const HostileValue kHostileValues[] = {
    {"LoadExt", "x;LoadExt=<lib>;y"},
    {"TraceFile", "x;TraceFile=<trace>;y"},
    {"JournalMode", "x;JournalMode=WAL;y"},
    {"Database", "x;Database=<db>;NoCreat=0;y"},
    {"Driver", "x;Driver=<lib>;y"},
    {"DSN", "x;DSN=lumara_canary;y"},
    {"FILEDSN", "x;FILEDSN=<filedsn>;y"},
    {"SAVEFILE", "x;SAVEFILE=<save>;y"},
    {"Port", "x;Port=<trap>;y"},
    {"Server", "x;Server=127.0.0.1;Port=<trap>;y"},
    {"Braces", "{x;TraceFile=<trace>;Driver=<lib>}"},
    {"ClosingBrace", "x};TraceFile=<trace>;Driver=<lib>;Port=<trap>;{"},
    {"DoubledBrace", "x}};LoadExt=<lib>;Port=<trap>;{{"},
    {"LeadingBrace", " {x}};Port=<trap>;Driver=<lib>"},
    {"Quotes", "\"x;TraceFile=<trace>\";'y;Driver=<lib>'"},
    {"QuoteInside", "x\";Driver=<lib>;Port=<trap>"},
    {"Nul", std::string("x\0;LoadExt=<lib>;Port=<trap>", 28)},
    {"Newline", "x\nTraceFile=<trace>\r\nPort=<trap>"},
    {"Controls", "x\t\x1b\x7f;Driver=<lib>"},
};

enum class Field { kUser, kPassword, kServer, kDatabase };

const char* field_name(Field f) {
  switch (f) {
    case Field::kUser:
      return "user";
    case Field::kPassword:
      return "password";
    case Field::kServer:
      return "server";
    case Field::kDatabase:
      return "database";
  }
  return "?";
}

enum class Family { kSqlite, kSqliteDsn, kPostgres, kFreeTds };

std::string family_name(Family f) {
  switch (f) {
    case Family::kSqlite:
      return "Sqlite";
    case Family::kSqliteDsn:
      return "SqliteThroughDsn";
    case Family::kPostgres:
      return "Postgres";
    case Family::kFreeTds:
      return "FreeTds";
  }
  return "?";
}

// The data source and the server "repo" both lead to the family; names that are not listed
// are tried (as a DSN, as a server), the most a page can reach.
class HostileLoginTest : public ::testing::TestWithParam<Family> {
 protected:
  HostileLoginTest() : canaries(repo.database_file()) {
    repo.add_window(1, 1001, 0, 100, 0, 200, "Small");
    repo.add_control(1001, 0, 10, 30, 10, 110, "Name");
    platform::data::DataRouting& routing = site.mutable_data_environment().routing;
    routing.allow_unlisted = true;
    switch (GetParam()) {
      case Family::kSqlite:
        routing.data_sources["repo"] = routing.servers["repo"] = repo.odbc_connection_string();
        break;
      case Family::kSqliteDsn:
        routing.data_sources["repo"] = routing.servers["repo"] = "DSN=lumara_test_repo";
        break;
      case Family::kPostgres: {
        PgTestEnv pg = pg_test_env();
        routing.data_sources["repo"] = pg.odbc;
        // Without a database of its own, so the caller's database name is the one used.
        routing.servers["repo"] =
            "Driver={PostgreSQL Unicode};Server=" + pg.host + ";Port=" + pg.port;
        user = pg.user;
        password = pg.password;
        break;
      }
      case Family::kFreeTds:
        server_listener.emplace();
        routing.sql_server_driver = "FreeTDS";
        routing.data_sources["repo"] = routing.servers["repo"] =
            "Driver=FreeTDS;Server=127.0.0.1;Port=" + std::to_string(server_listener->port()) +
            ";TDS_Version=7.4";
        break;
    }
  }

  ViewFormCall call_with(Field field, const std::string& value) const {
    ViewFormCall call(1);
    call.with_login(user, password);
    switch (field) {
      case Field::kUser:
        call.with_login(value, password);
        break;
      case Field::kPassword:
        call.with_login(user, value);
        break;
      case Field::kServer:
        // A FreeTDS server is reached as an unlisted SQL Server name, the others as a DSN.
        if (GetParam() == Family::kFreeTds) {
          call.with_db_type("sql");
        }
        call.with_db_server(value);
        break;
      case Field::kDatabase:
        // Only the SQL Server provider passes a database name on.
        call.with_db_type("sql").with_db_name(value);
        break;
    }
    return call;
  }

  RepoFixture repo;
  Canaries canaries;
  std::optional<CountingListener> server_listener;
  FakeSite site;
  std::string user = "forms";
  std::string password = "pw";
};

TEST_P(HostileLoginTest, NoValueReachesTheDriverAsASetting) {
  DocumentHarness harness(site, repo);
  const size_t repository = file_digest(repo.database_file());
  const std::set<std::string> beside_repository =
      names_in(fs::path(repo.database_file()).parent_path());
  for (Field field : {Field::kUser, Field::kPassword, Field::kServer, Field::kDatabase}) {
    for (const HostileValue& hostile : kHostileValues) {
      SCOPED_TRACE(std::string(field_name(field)) + " " + hostile.name);
      site.clear_records();
      canaries.reset();
      harness.view_form(call_with(field, canaries.aimed(hostile.value)));
      std::vector<std::string> boxes = site.message_box_texts();
      EXPECT_EQ(boxes.size(), 1u);
      if (!boxes.empty()) {
        EXPECT_EQ(boxes[0].rfind("Error ", 0), 0u) << boxes[0];
        EXPECT_GT(boxes[0].size(), 6u) << "the box says what went wrong";
      }
      EXPECT_EQ(canaries.disturbed(), "");
      EXPECT_EQ(file_digest(repo.database_file()), repository) << "the repository file changed";
      EXPECT_EQ(names_in(fs::path(repo.database_file()).parent_path()), beside_repository);
    }
  }
}

// The same harness with a harmless login: what the hostile rows are measured against.
TEST_P(HostileLoginTest, AHarmlessLoginStillWorks) {
  DocumentHarness harness(site, repo);
  harness.view_form(call_with(Field::kUser, user));
  if (GetParam() == Family::kFreeTds) {
    // No SQL Server here: the attempt reaches the configured port and fails in one box.
    EXPECT_EQ(site.message_box_texts().size(), 1u);
    EXPECT_GE(server_listener->connections(), 1);
  } else if (GetParam() == Family::kPostgres) {
    // The server's own database holds no repository: the login worked, the query did not.
    ASSERT_EQ(site.message_box_texts().size(), 1u);
    EXPECT_EQ(site.message_box_texts()[0].find("authentication"), std::string::npos);
    EXPECT_NE(site.message_box_texts()[0].find("table_window_db"), std::string::npos)
        << site.message_box_texts()[0];
  } else {
    EXPECT_EQ(site.message_box_texts(), std::vector<std::string>{});
    EXPECT_NE(harness.find("Label1(1)"), nullptr);
  }
  EXPECT_EQ(canaries.disturbed(), "");
}

INSTANTIATE_TEST_SUITE_P(Families, HostileLoginTest,
                         ::testing::Values(Family::kSqlite, Family::kSqliteDsn, Family::kPostgres,
                                           Family::kFreeTds),
                         [](const auto& info) { return family_name(info.param); });

// Each canary sees what it watches for when the operator's own settings aim at it, so the
// table above would notice a value that got through.
class CanaryTest : public ::testing::Test {
 protected:
  CanaryTest() : canaries(repo.database_file()) {
    repo.add_window(1, 1001, 0, 100, 0, 200, "Small");
  }
  std::string view_with_settings(const std::string& odbc) {
    site.mutable_data_environment().routing.data_sources["repo"] = odbc;
    DocumentHarness harness(site, repo);
    site.clear_records();
    harness.view_form(ViewFormCall(1));
    return canaries.disturbed();
  }
  RepoFixture repo;
  Canaries canaries;
  FakeSite site;
};

TEST_F(CanaryTest, EachCanaryNoticesWhatItWatches) {
  EXPECT_EQ(view_with_settings(repo.odbc_connection_string() + ";TraceFile=" + canaries.trace()),
            "the trace file grew");
  canaries.reset();
  // The driver manager loads the library named as a DSN's driver from the test's registration.
  EXPECT_EQ(view_with_settings("DSN=lumara_canary"), "the canary library was loaded");
  canaries.reset();

  EXPECT_EQ(view_with_settings("Driver=FreeTDS;Server=127.0.0.1;Port=" +
                               std::to_string(canaries.trap_port())),
            "a connection went to the trap port");
}

TEST_F(CanaryTest, ADsnThatAllowsCreatingStillCreatesNoFile) {
  EXPECT_EQ(view_with_settings("DSN=lumara_test_missing"), "");
  ASSERT_EQ(site.message_box_texts().size(), 1u);
  EXPECT_EQ(site.message_box_texts()[0].rfind("Error ", 0), 0u);
  EXPECT_EQ(site.message_box_texts()[0].find("Data source name not found"), std::string::npos)
      << "the DSN was not found, so its NoCreat=0 was never tried";
}

}  // namespace
}  // namespace lumara::testing
