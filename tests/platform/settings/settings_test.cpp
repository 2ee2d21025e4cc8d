/*
 * Checks how the TOML settings text becomes a Settings object and how mistakes in it are reported.
 * parse_settings takes the text and the file name to show in messages, while load_settings reads
 * the text from a path. Both raise SettingsError with a one-line message that starts with the file
 * name and then names the key or the line. Passwords may come from environment variables named in
 * the file, so the tests set and clear variables of their own around the parse.
 */
#include "platform/settings/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/settings/listen_address.h"
#include "support/platform/temp_directory.h"

namespace platform::settings {
namespace {

// Settings with a default checked further down, such as the port, the driver and the pool switch,
// have another value here, so a key that is not read shows up as a mismatch. The name my;repo is
// quoted because a bare TOML key cannot contain a semicolon. When a key is added to the settings,
// it belongs here and in ReadsEveryKey.
const char* kFullFile = R"(
[screen]
dpi = 120

[test_panel]
user_name = "demo"
password = "from-file"
server = "demo"

[data_sources.demo]
odbc = "Driver=SQLite3;Database=/srv/demo.db"
probe_user = "reader"
probe_password_env = "LUMARA_SETTINGS_TEST_PROBE"

[data_sources."my;repo"]
odbc = "Driver=SQLite3;Database=/srv/odd.db"

[servers.sql1]
odbc = "Driver=FreeTDS;Server=10.0.0.5;Port=1433"

[sql_server]
driver = "ODBC Driver 18 for SQL Server"

[security]
allow_unlisted = true

[dir_list]
directory = "/srv/shared"

[web]
listen = "0.0.0.0:9090"
allowed_origins = ["https://forms.example", "http://localhost:9090"]
max_documents = 10
max_documents_per_address = 2
max_message_bytes = 4096
max_events_per_second = 50
idle_timeout_seconds = 60
reconnect_grace_seconds = 5
drain_seconds = 12
heap_arenas = 2
chromium = "/usr/bin/chromium"
root = "client"

[log]
level = "debug"
format = "json"

[data]
pool = false
pool_idle_seconds = 5
pool_max_age_seconds = 30
pool_max_per_key = 3
pool_max_total = 7
pool_sqlite_cache_kib = 32
)";

TEST(ParseSettings, ReadsEveryKey) {
  setenv("LUMARA_SETTINGS_TEST_PROBE", "probe-secret", 1);
  Settings s = parse_settings(kFullFile, "lumara.toml");
  // The variable is gone before the first check, so the probe password has to be read and stored
  // during the parse.
  unsetenv("LUMARA_SETTINGS_TEST_PROBE");
  // The count must hold before the lookups, because operator[] on a std::map adds an empty entry
  // for a missing name. Only demo has probe keys, so my;repo gets no entry.
  ASSERT_EQ(s.data_source_probes.size(), 1u);
  EXPECT_EQ(s.data_source_probes["demo"].user_name, "reader");
  EXPECT_EQ(s.data_source_probes["demo"].password, "probe-secret");
  EXPECT_TRUE(s.server_probes.empty());
  EXPECT_EQ(s.dpi, 120.0);
  EXPECT_EQ(s.test_panel.user_name, "demo");
  EXPECT_EQ(s.test_panel.password, "from-file");
  EXPECT_EQ(s.test_panel.server, "demo");
  EXPECT_EQ(s.routing.data_sources, (std::map<std::string, std::string>{
                                        {"demo", "Driver=SQLite3;Database=/srv/demo.db"},
                                        {"my;repo", "Driver=SQLite3;Database=/srv/odd.db"}}));
  EXPECT_EQ(
      s.routing.servers,
      (std::map<std::string, std::string>{{"sql1", "Driver=FreeTDS;Server=10.0.0.5;Port=1433"}}));
  EXPECT_EQ(s.routing.sql_server_driver, "ODBC Driver 18 for SQL Server");
  EXPECT_TRUE(s.routing.allow_unlisted);
  EXPECT_EQ(s.dir_list_directory, "/srv/shared");
  // The single listen text is split into an address and a numeric port.
  EXPECT_EQ(s.web.listen_address, "0.0.0.0");
  EXPECT_EQ(s.web.listen_port, 9090);
  EXPECT_EQ(s.web.allowed_origins,
            (std::vector<std::string>{"https://forms.example", "http://localhost:9090"}));
  EXPECT_EQ(s.web.max_documents, 10);
  EXPECT_EQ(s.web.max_documents_per_address, 2);
  EXPECT_EQ(s.web.max_message_bytes, 4096u);
  EXPECT_EQ(s.web.max_events_per_second, 50);
  EXPECT_EQ(s.web.idle_timeout_seconds, 60);
  EXPECT_EQ(s.web.reconnect_grace_seconds, 5);
  EXPECT_EQ(s.web.drain_seconds, 12);
  EXPECT_EQ(s.web.heap_arenas, 2);
  EXPECT_EQ(s.web.chromium_path, "/usr/bin/chromium");
  EXPECT_EQ(s.web.root, "client");
  EXPECT_EQ(s.log.level, "debug");
  EXPECT_EQ(s.log.format, "json");
  EXPECT_FALSE(s.pool.enabled);
  EXPECT_EQ(s.pool.idle_time, std::chrono::seconds(5));
  EXPECT_EQ(s.pool.max_age, std::chrono::seconds(30));
  EXPECT_EQ(s.pool.max_idle_per_key, 3);
  EXPECT_EQ(s.pool.max_idle_total, 7);
  EXPECT_EQ(s.pool.sqlite_cache_kib, 32);
}

// A missing dpi stays without a value, so a caller can tell it from a chosen one, while the port,
// the driver and the pool get working defaults.
TEST(ParseSettings, AnEmptyFileGivesTheSafeDefaults) {
  Settings s = parse_settings("", "empty.toml");
  EXPECT_FALSE(s.dpi.has_value());
  EXPECT_TRUE(s.routing.data_sources.empty());
  EXPECT_EQ(s.routing.sql_server_driver, "FreeTDS");
  EXPECT_FALSE(s.routing.allow_unlisted);  // only listed names are reached
  EXPECT_EQ(s.dir_list_directory, "");
  EXPECT_EQ(s.web.listen_address, "127.0.0.1");
  EXPECT_EQ(s.web.listen_port, 8080);
  EXPECT_EQ(s.test_panel.password, "");
  EXPECT_TRUE(s.pool.enabled);
  EXPECT_EQ(s.pool.idle_time, std::chrono::seconds(60));
}

// The separate keys fill the same two fields as listen. The address stands alone here, so an IPv6
// address takes no brackets, and port 0 is accepted.
TEST(ParseSettings, ListenAsAddressAndPortKeys) {
  Settings s = parse_settings("[web]\naddress = \"::1\"\nport = 0\n", "f.toml");
  EXPECT_EQ(s.web.listen_address, "::1");
  EXPECT_EQ(s.web.listen_port, 0);
  EXPECT_EQ(parse_settings("[screen]\ndpi = 96.5\n", "f.toml").dpi, 96.5);
}

// A variable that is set and not empty beats the password in the file. If it is not set, the
// file's password counts, and with neither the password is empty without an error.
TEST(ParseSettings, TheEnvironmentsPasswordWins) {
  const char* variable = "LUMARA_SETTINGS_TEST_PASSWORD";
  struct Case {
    const char* file;
    const char* environment;  // nullptr: the variable is not set
    const char* password;
  } cases[] = {
      {"password_env = \"LUMARA_SETTINGS_TEST_PASSWORD\"", "from-env", "from-env"},
      {"password = \"f\"\npassword_env = \"LUMARA_SETTINGS_TEST_PASSWORD\"", "from-env",
       "from-env"},
      {"password = \"f\"\npassword_env = \"LUMARA_SETTINGS_TEST_PASSWORD\"", nullptr, "f"},
      {"password_env = \"LUMARA_SETTINGS_TEST_PASSWORD\"", nullptr, ""},
      {"password_env = \"LUMARA_SETTINGS_TEST_PASSWORD\"", "", ""},
  };
  for (const auto& c : cases) {
    // The environment belongs to the whole process, so each row sets or removes the variable
    // itself. Otherwise the third row, which expects the file's password, would still see the
    // value left by the second.
    if (c.environment) {
      setenv(variable, c.environment, 1);
    } else {
      unsetenv(variable);
    }
    Settings s = parse_settings(std::string("[test_panel]\n") + c.file + "\n", "f.toml");
    EXPECT_EQ(s.test_panel.password, c.password) << c.file;
  }
  unsetenv(variable);
}

TEST(ParseSettings, ABadFileNamesTheFileAndTheKeyOnOneLine) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"[screen]\ndpi = \"high\"\n", "cfg.toml: screen.dpi: must be a number"},
      {"[screen]\ndpi = 0\n", "cfg.toml: screen.dpi: must be a positive number"},
      {"[screen]\ndpi = nan\n", "cfg.toml: screen.dpi: must be a positive number"},
      {"screen = 3\n", "cfg.toml: screen: must be a table"},
      {"[test_panel]\npassword = 42\n", "cfg.toml: test_panel.password: must be a string"},
      {"[test_panel]\npassword_env = \"\"\n", "cfg.toml: test_panel.password_env: must name"},
      {"[data_sources.demo]\nfile = \"x\"\n", "cfg.toml: data_sources.demo.odbc: is missing"},
      {"[data_sources.demo]\nodbc = 1\n", "cfg.toml: data_sources.demo.odbc: must be a string"},
      {"[data_sources]\ndemo = \"x\"\n", "cfg.toml: data_sources.demo: must be a table"},
      {"[servers.s]\nodbc = true\n", "cfg.toml: servers.s.odbc: must be a string"},
      {"[servers.s]\nodbc = \"x\"\nprobe_user = 1\n",
       "cfg.toml: servers.s.probe_user: must be a string"},
      {"[servers.s]\nodbc = \"x\"\nprobe_password_env = \"\"\n",
       "cfg.toml: servers.s.probe_password_env: must name"},
      {"[sql_server]\ndriver = \"\"\n", "cfg.toml: sql_server.driver: must name an ODBC driver"},
      {"[security]\nallow_unlisted = \"yes\"\n",
       "cfg.toml: security.allow_unlisted: must be true or false"},
      {"[web]\nlisten = \"8080\"\n", "cfg.toml: web.listen: must be ADDRESS:PORT"},
      {"[web]\nlisten = \"host:99999\"\n", "cfg.toml: web.listen: must be ADDRESS:PORT"},
      {"[web]\nport = 70000\n", "cfg.toml: web.port: must be between 0 and 65535"},
      {"[web]\nmax_documents = 0\n", "cfg.toml: web.max_documents: must be between 1 and"},
      {"[web]\nmax_message_bytes = 1.5\n", "cfg.toml: web.max_message_bytes: must be an integer"},
      {"[web]\nallowed_origins = \"x\"\n", "cfg.toml: web.allowed_origins: must be an array"},
      {"[web]\nallowed_origins = [\"a\", 2]\n", "cfg.toml: web.allowed_origins: must be an array"},
      {"[log]\nlevel = \"loud\"\n", "cfg.toml: log.level: must be one of"},
      {"[log]\nformat = \"xml\"\n", "cfg.toml: log.format: must be \"text\" or \"json\""},
      {"[data]\npool = 1\n", "cfg.toml: data.pool: must be true or false"},
      {"[data]\npool_idle_seconds = 0\n", "cfg.toml: data.pool_idle_seconds: must be between 1"},
      {"[data]\npool_max_total = -1\n", "cfg.toml: data.pool_max_total: must be between 0"},
      {"[screen\ndpi = 96\n", "cfg.toml:1:"},
      {"a = 1\na = 2\n", "cfg.toml:2:"},
  };
  for (const auto& c : cases) {
    // Reaching the line after the parse means that the bad text was accepted. ADD_FAILURE records
    // this without leaving the loop, so the remaining rows still run.
    try {
      parse_settings(c.text, "cfg.toml");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const SettingsError& e) {
      std::string message = e.what();
      // rfind with position 0 can only match at the start, so this is a prefix check. The expected
      // texts may therefore stop early, for instance before the upper limit of a range.
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

TEST(ParseSettings, AnUnknownKeyOrSectionIsRefusedWithItsLineAndTheNearestName) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"[web]\nlistn = \"127.0.0.1:1\"\n",
       "cfg.toml:2: unknown key web.listn (nearest known name: web.listen)"},
      {"[web]\nport = 1\n\n[securty]\nallow_unlisted = true\n",
       "cfg.toml:4: unknown section [securty] (nearest known name: [security])"},
      // An empty table is refused as well: nothing in it would be read.
      {"[securty]\n", "cfg.toml:1: unknown section [securty] (nearest known name: [security])"},
      // A key outside its table.
      {"dpi = 96\n", "cfg.toml:1: unknown key dpi (nearest known name: screen.dpi)"},
      {"[screen.dpi]\n", "cfg.toml: screen.dpi: must be a number"},
      // Entries named by the operator are known; their own keys are checked.
      {"[data_sources.demo]\nodbc = \"x\"\nobdc = \"y\"\n",
       "cfg.toml:3: unknown key data_sources.demo.obdc (nearest known name: "
       "data_sources.demo.odbc)"},
      {"[servers.a]\nodbc = \"x\"\n[servers.a.x]\n",
       "cfg.toml:3: unknown section [servers.a.x] (nearest known name: [servers.a])"},
      // Dotted and inline forms are the same keys.
      {"web.max_document = 3\n",
       "cfg.toml:1: unknown key web.max_document (nearest known name: web.max_documents)"},
      {"web = { listen = \"127.0.0.1:1\", chromim = \"c\" }\n",
       "cfg.toml:1: unknown key web.chromim (nearest known name: web.chromium)"},
      // A control character in a quoted key stays on the line, escaped.
      {"[web]\n\"a\\nb\" = 1\n", "cfg.toml:2: unknown key web.a\\x0ab"},
  };
  for (const auto& c : cases) {
    try {
      parse_settings(c.text, "cfg.toml");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const SettingsError& e) {
      std::string message = e.what();
      // Only the start is compared; the row with the escaped key therefore leaves open what
      // follows the name.
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

TEST(LoadSettings, ReadsAFileAndNamesAMissingOne) {
  lumara::testing::TempDirectory dir;
  std::string path = dir.file("lumara.toml");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before load_settings reads it. The second write truncates the file, so only the bad dpi
  // is left in it.
  std::ofstream(path) << "[dir_list]\ndirectory = \"/srv\"\n[screen]\ndpi = 7\n";
  EXPECT_EQ(load_settings(path).dir_list_directory, "/srv");
  std::ofstream(path) << "[screen]\ndpi = -1\n";
  // The inner handler compares the complete message, which starts with the path as given, and then
  // rethrows so that EXPECT_THROW still sees the exception and checks its type.
  EXPECT_THROW(
      {
        try {
          load_settings(path);
        } catch (const SettingsError& e) {
          EXPECT_EQ(std::string(e.what()), path + ": screen.dpi: must be a positive number");
          throw;
        }
      },
      SettingsError);
  EXPECT_THROW(load_settings(dir.file("missing.toml")), SettingsError);
}

// The brackets around an IPv6 address are required, since in ::1:80 the port could not be told
// from the last group, and they are removed from the result. The port must be all digits and at
// most 65535; an empty address or port is refused.
TEST(ParseListenAddress, AcceptsAddressColonPort) {
  struct Case {
    std::string text;
    std::optional<std::pair<std::string, uint16_t>> parsed;
  } cases[] = {
      {"127.0.0.1:8080", std::pair<std::string, uint16_t>{"127.0.0.1", 8080}},
      {"localhost:0", std::pair<std::string, uint16_t>{"localhost", 0}},
      {"[::1]:65535", std::pair<std::string, uint16_t>{"::1", 65535}},
      {"::1:80", std::nullopt},
      {":8080", std::nullopt},
      {"host:", std::nullopt},
      {"host:65536", std::nullopt},
      {"host:80x", std::nullopt},
      {"host:-1", std::nullopt},
      {"host", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = parse_listen_address(c.text);
    // An ASSERT, because the checks below read c.parsed whenever parsed has a value, and that is
    // valid only if both agree.
    ASSERT_EQ(parsed.has_value(), c.parsed.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->address, c.parsed->first) << c.text;
      EXPECT_EQ(parsed->port, c.parsed->second) << c.text;
    }
  }
}

}  // namespace
}  // namespace platform::settings
