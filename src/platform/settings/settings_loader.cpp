/*
 * Turns the text of a TOML settings file into a filled Settings value, or throws a SettingsError
 * that names the file. load_settings reads the bytes and hands them to parse_settings, which
 * parses them, wraps the table in a SettingsReader and passes that reader to a helper for each
 * larger section. Settings start from their defaults, and a field changes only when its key is
 * present or the environment supplies a value. The reader's fail throws and never returns, so the
 * lines after a failed check may use the value without testing it again. A new setting must be
 * read before the closing search for unknown keys.
 */
#include <toml++/toml.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "platform/settings/base_path.h"
#include "platform/settings/listen_address.h"
#include "platform/settings/settings.h"
#include "platform/settings/settings_reader.h"

namespace platform::settings {

namespace {

// Leaves the target's default alone when the key is absent. T is deduced from both arguments and
// must agree, so an optional int64_t cannot fill an int field; the integer settings below are cast
// by hand for that reason.
template <typename T>
void set_if(std::optional<T> value, T& target) {
  if (value) {
    target = std::move(*value);
  }
}

// Keeps an error message on one line: each line break byte becomes one space, so "\r\n" turns into
// two.
std::string one_line(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  return out;
}

// Accepts upper and lower case digits; 64 of them encode 32 bytes. The lambda takes unsigned char
// because isxdigit is undefined for negative char values.
bool is_ticket_key(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                          [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Who may open a document: [web] auth and what each mode needs.
void read_web_access(const SettingsReader& in, WebSettings& web) {
  // The match is exact, so "Proxy" is refused. An absent key keeps the default mode.
  if (auto mode = in.text("web", "auth")) {
    if (*mode == "none") {
      web.auth = AuthMode::None;
    } else if (*mode == "proxy") {
      web.auth = AuthMode::Proxy;
    } else if (*mode == "ticket") {
      web.auth = AuthMode::Ticket;
    } else {
      in.fail("web.auth", "must be \"none\", \"proxy\" or \"ticket\"");
    }
  }
  set_if(in.flag("web", "allow_anonymous"), web.allow_anonymous);
  if (auto header = in.text("web", "user_header")) {
    // The empty check is needed because all_of is true for an empty range. "X-Forwarded-User"
    // passes, while "X User" fails on its space.
    bool token = !header->empty() && std::all_of(header->begin(), header->end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    });
    if (!token) {
      in.fail("web.user_header", "must be a header name such as X-Forwarded-User");
    }
    web.user_header = *header;
  }
  set_if(in.texts("web", "trusted_proxies"), web.trusted_proxies);
  // The key is a secret: a problem with it is named, its value never shown.
  constexpr std::string_view kKeyForm = "must be 64 hexadecimal digits (openssl rand -hex 32)";
  if (auto key = in.text("web", "ticket_key")) {
    if (!is_ticket_key(*key)) {
      in.fail("web.ticket_key", kKeyForm);
    }
    web.ticket_key = *key;
  }
  if (auto variable = in.text("web", "ticket_key_env")) {
    if (variable->empty()) {
      in.fail("web.ticket_key_env", "must name an environment variable");
    }
    // Runs after ticket_key, so a variable with content replaces the file's key. One that is unset
    // or empty is passed over and leaves the file's key, if any, in place.
    if (const char* secret = std::getenv(variable->c_str()); secret != nullptr && *secret != 0) {
      if (!is_ticket_key(secret)) {
        in.fail("web.ticket_key_env", "the variable " + *variable + " " + std::string(kKeyForm));
      }
      web.ticket_key = secret;
    }
  }
  if (auto v = in.integer("web", "ticket_ttl_seconds", 1, int64_t{24} * 3600)) {
    web.ticket_ttl_seconds = static_cast<int>(*v);
  }
  if (auto listen = in.text("web", "metrics_listen")) {
    // An empty string is accepted and stored, so a file can clear the field; anything else has to
    // parse as an address.
    if (!listen->empty() && !parse_listen_address(*listen)) {
      in.fail("web.metrics_listen", "must be ADDRESS:PORT, such as 127.0.0.1:9100, or empty");
    }
    web.metrics_listen = *listen;
  }
}

void read_web(const SettingsReader& in, WebSettings& web) {
  if (auto listen = in.text("web", "listen")) {
    auto parsed = parse_listen_address(*listen);
    if (!parsed) {
      in.fail("web.listen", "must be ADDRESS:PORT, such as 127.0.0.1:8080");
    }
    web.listen_address = parsed->address;
    web.listen_port = parsed->port;
  }
  if (auto address = in.text("web", "address")) {
    if (address->empty()) {
      in.fail("web.address", "must not be empty");
    }
    web.listen_address = *address;
  }
  // The upper bound of 65535 is the largest uint16_t, so the cast cannot wrap. Zero is allowed.
  if (auto port = in.integer("web", "port", 0, 65535)) {
    web.listen_port = static_cast<uint16_t>(*port);
  }
  set_if(in.texts("web", "allowed_origins"), web.allowed_origins);
  // Used as the upper bound for values stored in an int: a larger number in the file is refused
  // with a message instead of being cut by the cast.
  constexpr int64_t kIntMax = std::numeric_limits<int>::max();
  if (auto v = in.integer("web", "max_documents", 1, kIntMax)) {
    web.max_documents = static_cast<int>(*v);
  }
  if (auto v = in.integer("web", "max_documents_per_address", 1, kIntMax)) {
    web.max_documents_per_address = static_cast<int>(*v);
  }
  // The lower bound of 1 matters for the cast: a negative number would become a huge size_t.
  if (auto v = in.integer("web", "max_message_bytes", 1, std::numeric_limits<int64_t>::max())) {
    web.max_message_bytes = static_cast<size_t>(*v);
  }
  if (auto v = in.integer("web", "max_events_per_second", 1, kIntMax)) {
    web.max_events_per_second = static_cast<int>(*v);
  }
  if (auto v = in.integer("web", "idle_timeout_seconds", 1, kIntMax)) {
    web.idle_timeout_seconds = static_cast<int>(*v);
  }
  if (auto v = in.integer("web", "reconnect_grace_seconds", 0, 86400)) {
    web.reconnect_grace_seconds = static_cast<int>(*v);
  }
  if (auto v = in.integer("web", "drain_seconds", 0, 3600)) {
    web.drain_seconds = static_cast<int>(*v);
  }
  if (auto v = in.integer("web", "heap_arenas", 0, 1024)) {
    web.heap_arenas = static_cast<int>(*v);
  }
  set_if(in.text("web", "chromium"), web.chromium_path);
  set_if(in.text("web", "root"), web.root);
  read_web_access(in, web);
  if (auto v = in.integer("web", "max_controls_per_document", 1, kIntMax)) {
    web.max_controls_per_document = static_cast<int>(*v);
  }
  if (auto v = in.integer("web", "max_change_bytes_per_document", 1024,
                          std::numeric_limits<int64_t>::max())) {
    web.max_change_bytes_per_document = *v;
  }
  if (auto base = in.text("web", "base_path")) {
    // The normalized form is stored, not the text of the file, so later code sees one spelling of
    // the path.
    auto normalized = normalized_base_path(*base);
    if (!normalized) {
      in.fail("web.base_path",
              "must be a path such as \"/forms/\" (segments of letters, digits and -._~)");
    }
    web.base_path = *normalized;
  }
}

void read_readiness(const SettingsReader& in, ReadinessSettings& readiness) {
  if (auto v = in.integer("readiness", "cache_seconds", 1, 3600)) {
    readiness.cache_seconds = static_cast<int>(*v);
  }
  if (auto v = in.integer("readiness", "timeout_seconds", 1, 60)) {
    readiness.timeout_seconds = static_cast<int>(*v);
  }
}

void read_log(const SettingsReader& in, LogSettings& log) {
  if (auto level = in.text("log", "level")) {
    // Built once, on the first call that finds a level. Names are compared with case, so "INFO" is
    // refused.
    static const std::set<std::string> kLevels = {"trace", "debug", "info", "warn", "error", "off"};
    if (!kLevels.contains(*level)) {
      in.fail("log.level", "must be one of trace, debug, info, warn, error, off");
    }
    log.level = *level;
  }
  if (auto format = in.text("log", "format")) {
    if (*format != "text" && *format != "json") {
      in.fail("log.format", "must be \"text\" or \"json\"");
    }
    log.format = *format;
  }
}

void read_test_panel(const SettingsReader& in, TestPanelSettings& panel) {
  set_if(in.flag("test_panel", "enabled"), panel.enabled);
  set_if(in.text("test_panel", "user_name"), panel.user_name);
  set_if(in.text("test_panel", "server"), panel.server);
  set_if(in.text("test_panel", "password"), panel.password);
  // Has to follow the read of password, which it may overwrite. A variable that is set but empty
  // counts as set here and gives an empty password, unlike ticket_key_env, where an empty one is
  // passed over.
  if (auto variable = in.text("test_panel", "password_env")) {
    if (variable->empty()) {
      in.fail("test_panel.password_env", "must name an environment variable");
    }
    // The environment's secret wins; without it the file's password (if any) stays.
    if (const char* secret = std::getenv(variable->c_str())) {
      panel.password = secret;
    }
  }
}

// Collects the optional probe logins of a section whose entries the operator names, such as
// [servers.demo]. The same entries are read by odbc_entries for their odbc string; this pass makes
// probe_user and probe_password_env known keys, without which the final check would refuse them.
std::map<std::string, ProbeLogin> read_probe_logins(const SettingsReader& in,
                                                    std::string_view section) {
  std::map<std::string, ProbeLogin> out;
  for (const std::string& entry : in.entry_names(section)) {
    ProbeLogin login;
    set_if(in.entry_text(section, entry, "probe_user"), login.user_name);
    if (auto variable = in.entry_text(section, entry, "probe_password_env")) {
      if (variable->empty()) {
        // Name is applied twice to build a three-part key such as servers.demo.probe_password_env.
        in.fail(SettingsReader::name(SettingsReader::name(section, entry), "probe_password_env"),
                "must name an environment variable");
      }
      if (const char* secret = std::getenv(variable->c_str())) {
        login.password = secret;
      }
    }
    // An entry with neither a user nor a password gets no login, so a lookup in the map tells
    // whether one was configured. If only the variable's name is given and that variable is unset,
    // the entry is left out too.
    if (!login.user_name.empty() || !login.password.empty()) {
      out.emplace(entry, login);
    }
  }
  return out;
}

void read_catalog(const SettingsReader& in, CatalogSettings& catalog) {
  set_if(in.flag("catalog", "enabled"), catalog.enabled);
  set_if(in.texts("catalog", "sources"), catalog.sources);
  set_if(in.text("catalog", "user_name"), catalog.user_name);
  // The password comes from the environment alone: no password key is asked for in this section,
  // so one written in the file is refused as unknown.
  if (auto variable = in.text("catalog", "password_env")) {
    if (variable->empty()) {
      in.fail("catalog.password_env", "must name an environment variable");
    }
    if (const char* secret = std::getenv(variable->c_str())) {
      catalog.password = secret;
    }
  }
  // 86400 seconds. Zero is a valid refresh_seconds, whereas the thumbnail limits below start at 1.
  constexpr int64_t kDay = int64_t{24} * 60 * 60;
  if (auto v = in.integer("catalog", "refresh_seconds", 0, kDay)) {
    catalog.refresh_seconds = static_cast<int>(*v);
  }
  set_if(in.flag("catalog", "thumbnails"), catalog.thumbnails);
  if (auto v = in.integer("catalog", "thumbnail_jobs", 1, 64)) {
    catalog.thumbnail_jobs = static_cast<int>(*v);
  }
  if (auto v = in.integer("catalog", "thumbnail_cache_mb", 1, 65536)) {
    catalog.thumbnail_cache_mb = static_cast<int>(*v);
  }
}

// Fills the pool settings from the [data] section, so its keys carry a pool_ prefix. Both times
// must lie between 1 and 86400 seconds; the counts and the cache size may be zero.
void read_pool(const SettingsReader& in, data::PoolSettings& pool) {
  set_if(in.flag("data", "pool"), pool.enabled);
  constexpr int64_t kDay = int64_t{24} * 60 * 60;
  if (auto v = in.integer("data", "pool_idle_seconds", 1, kDay)) {
    pool.idle_time = std::chrono::seconds(*v);
  }
  if (auto v = in.integer("data", "pool_max_age_seconds", 1, kDay)) {
    pool.max_age = std::chrono::seconds(*v);
  }
  if (auto v = in.integer("data", "pool_max_per_key", 0, 10000)) {
    pool.max_idle_per_key = static_cast<int>(*v);
  }
  if (auto v = in.integer("data", "pool_max_total", 0, 10000)) {
    pool.max_idle_total = static_cast<int>(*v);
  }
  if (auto v = in.integer("data", "pool_sqlite_cache_kib", 0, 1048576)) {
    pool.sqlite_cache_kib = static_cast<int>(*v);
  }
}

}  // namespace

Settings parse_settings(std::string_view toml_text, const std::string& source_name) {
  // Declared outside the try block because the reader keeps a reference to it and uses it until
  // the end of the function.
  toml::table root;
  try {
    root = toml::parse(toml_text, source_name);
  } catch (const toml::parse_error& e) {
    // A syntax error has a position, so its message starts with file, line and column, as in
    // "settings.toml:3:7: ...". Wrong values found later are named by their key instead.
    const auto& where = e.source().begin;
    throw SettingsError(source_name + ":" + std::to_string(where.line) + ":" +
                        std::to_string(where.column) + ": " + one_line(e.description()));
  }
  SettingsReader in(root, source_name);
  Settings settings;
  // Only the data sources and servers the file lists are reached unless it says otherwise.
  settings.routing.allow_unlisted = false;

  if (auto dpi = in.number("screen", "dpi")) {
    // TOML allows inf and nan as floats. Nan <= 0 is false, so the comparison alone would let nan
    // through; isfinite stops it.
    if (!std::isfinite(*dpi) || *dpi <= 0) {
      in.fail("screen.dpi", "must be a positive number");
    }
    settings.dpi = *dpi;
  }
  read_test_panel(in, settings.test_panel);
  // These run before the probe logins, so an entry that is not a table, or lacks its odbc string,
  // is reported from here.
  settings.routing.data_sources = in.odbc_entries("data_sources");
  settings.routing.servers = in.odbc_entries("servers");
  settings.data_source_probes = read_probe_logins(in, "data_sources");
  settings.server_probes = read_probe_logins(in, "servers");
  if (auto driver = in.text("sql_server", "driver")) {
    if (driver->empty()) {
      in.fail("sql_server.driver", "must name an ODBC driver");
    }
    settings.routing.sql_server_driver = *driver;
  }
  // Must stay below the assignment of false near the top; in the other order the file's own answer
  // would be lost.
  set_if(in.flag("security", "allow_unlisted"), settings.routing.allow_unlisted);
  set_if(in.text("dir_list", "directory"), settings.dir_list_directory);
  read_web(in, settings.web);
  read_log(in, settings.log);
  read_catalog(in, settings.catalog);
  read_readiness(in, settings.readiness);
  read_pool(in, settings.pool);
  // Last: a key nothing above asked for is a mistake of the file's, not something to ignore.
  in.refuse_unknown_keys();
  return settings;
}

// An empty file is no error: it parses to an empty table and yields the settings with their
// defaults.
Settings load_settings(const std::string& path) {
  // Binary mode hands the parser the bytes as they are stored, without line ending translation on
  // platforms that do it.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw SettingsError(path + ": cannot be read");
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    throw SettingsError(path + ": cannot be read");
  }
  // The path doubles as the source name, so messages about the content begin with it.
  return parse_settings(text.str(), path);
}

}  // namespace platform::settings
