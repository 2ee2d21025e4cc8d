#include <toml++/toml.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/settings/listen_address.h"
#include "platform/settings/settings.h"

namespace platform::settings {

namespace {

// Reads typed values out of the parsed file; every problem names the file and the key.
class SettingsReader {
 public:
  SettingsReader(const toml::table& root, const std::string& source)
      : root_(root), source_(source) {}

  [[noreturn]] void fail(std::string_view key, std::string_view problem) const {
    throw SettingsError(source_ + ": " + std::string(key) + ": " + std::string(problem));
  }

  const toml::table* table(std::string_view name) const {
    const toml::node* node = root_.get(name);
    if (node == nullptr) return nullptr;
    if (!node->is_table()) fail(name, "must be a table");
    return node->as_table();
  }

  const toml::node* node(std::string_view section, std::string_view key) const {
    const toml::table* t = table(section);
    return t == nullptr ? nullptr : t->get(key);
  }

  std::optional<std::string> text(std::string_view section, std::string_view key) const {
    const toml::node* n = node(section, key);
    if (n == nullptr) return std::nullopt;
    if (!n->is_string()) fail(name(section, key), "must be a string");
    return n->as_string()->get();
  }

  std::optional<bool> flag(std::string_view section, std::string_view key) const {
    const toml::node* n = node(section, key);
    if (n == nullptr) return std::nullopt;
    if (!n->is_boolean()) fail(name(section, key), "must be true or false");
    return n->as_boolean()->get();
  }

  std::optional<double> number(std::string_view section, std::string_view key) const {
    const toml::node* n = node(section, key);
    if (n == nullptr) return std::nullopt;
    if (n->is_integer()) return static_cast<double>(n->as_integer()->get());
    if (n->is_floating_point()) return n->as_floating_point()->get();
    fail(name(section, key), "must be a number");
  }

  std::optional<int64_t> integer(std::string_view section, std::string_view key, int64_t lowest,
                                 int64_t highest) const {
    const toml::node* n = node(section, key);
    if (n == nullptr) return std::nullopt;
    if (!n->is_integer()) fail(name(section, key), "must be an integer");
    int64_t v = n->as_integer()->get();
    if (v < lowest || v > highest) {
      fail(name(section, key),
           "must be between " + std::to_string(lowest) + " and " + std::to_string(highest));
    }
    return v;
  }

  std::optional<std::vector<std::string>> texts(std::string_view section,
                                                std::string_view key) const {
    const toml::node* n = node(section, key);
    if (n == nullptr) return std::nullopt;
    const toml::array* a = n->as_array();
    if (a == nullptr) fail(name(section, key), "must be an array of strings");
    std::vector<std::string> out;
    for (const toml::node& item : *a) {
      if (!item.is_string()) fail(name(section, key), "must be an array of strings");
      out.push_back(item.as_string()->get());
    }
    return out;
  }

  // [section.NAME] odbc = "..." for every NAME.
  std::map<std::string, std::string> odbc_entries(std::string_view section) const {
    std::map<std::string, std::string> out;
    const toml::table* t = table(section);
    if (t == nullptr) return out;
    for (const auto& [entry_name, entry] : *t) {
      std::string entry_key = std::string(section) + "." + std::string(entry_name.str());
      const toml::table* e = entry.as_table();
      if (e == nullptr) fail(entry_key, "must be a table with an odbc string");
      const toml::node* odbc = e->get("odbc");
      if (odbc == nullptr) fail(entry_key + ".odbc", "is missing");
      if (!odbc->is_string()) fail(entry_key + ".odbc", "must be a string");
      out.emplace(std::string(entry_name.str()), odbc->as_string()->get());
    }
    return out;
  }

  static std::string name(std::string_view section, std::string_view key) {
    return std::string(section) + "." + std::string(key);
  }

 private:
  const toml::table& root_;
  const std::string& source_;
};

template <typename T>
void set_if(std::optional<T> value, T& target) {
  if (value) target = std::move(*value);
}

std::string one_line(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

void read_web(const SettingsReader& in, WebSettings& web) {
  if (auto listen = in.text("web", "listen")) {
    auto parsed = parse_listen_address(*listen);
    if (!parsed) in.fail("web.listen", "must be ADDRESS:PORT, such as 127.0.0.1:8080");
    web.listen_address = parsed->address;
    web.listen_port = parsed->port;
  }
  if (auto address = in.text("web", "address")) {
    if (address->empty()) in.fail("web.address", "must not be empty");
    web.listen_address = *address;
  }
  if (auto port = in.integer("web", "port", 0, 65535))
    web.listen_port = static_cast<uint16_t>(*port);
  set_if(in.texts("web", "allowed_origins"), web.allowed_origins);
  constexpr int64_t kIntMax = std::numeric_limits<int>::max();
  if (auto v = in.integer("web", "max_documents", 1, kIntMax))
    web.max_documents = static_cast<int>(*v);
  if (auto v = in.integer("web", "max_documents_per_address", 1, kIntMax)) {
    web.max_documents_per_address = static_cast<int>(*v);
  }
  if (auto v = in.integer("web", "max_message_bytes", 1, std::numeric_limits<int64_t>::max())) {
    web.max_message_bytes = static_cast<size_t>(*v);
  }
  if (auto v = in.integer("web", "max_events_per_second", 1, kIntMax)) {
    web.max_events_per_second = static_cast<int>(*v);
  }
  if (auto v = in.integer("web", "idle_timeout_seconds", 1, kIntMax)) {
    web.idle_timeout_seconds = static_cast<int>(*v);
  }
  if (auto v = in.integer("web", "heap_arenas", 0, 1024)) web.heap_arenas = static_cast<int>(*v);
  set_if(in.text("web", "chromium"), web.chromium_path);
}

void read_test_panel(const SettingsReader& in, TestPanelSettings& panel) {
  set_if(in.text("test_panel", "user_name"), panel.user_name);
  set_if(in.text("test_panel", "server"), panel.server);
  set_if(in.text("test_panel", "password"), panel.password);
  if (auto variable = in.text("test_panel", "password_env")) {
    if (variable->empty()) in.fail("test_panel.password_env", "must name an environment variable");
    // The environment's secret wins; without it the file's password (if any) stays.
    if (const char* secret = std::getenv(variable->c_str())) panel.password = secret;
  }
}

}  // namespace

Settings parse_settings(std::string_view toml_text, const std::string& source_name) {
  toml::table root;
  try {
    root = toml::parse(toml_text, source_name);
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    throw SettingsError(source_name + ":" + std::to_string(where.line) + ":" +
                        std::to_string(where.column) + ": " + one_line(e.description()));
  }
  SettingsReader in(root, source_name);
  Settings settings;
  // Only the data sources and servers the file lists are reached unless it says otherwise.
  settings.routing.allow_unlisted = false;

  if (auto dpi = in.number("screen", "dpi")) {
    if (!std::isfinite(*dpi) || *dpi <= 0) in.fail("screen.dpi", "must be a positive number");
    settings.dpi = *dpi;
  }
  read_test_panel(in, settings.test_panel);
  settings.routing.data_sources = in.odbc_entries("data_sources");
  settings.routing.servers = in.odbc_entries("servers");
  if (auto driver = in.text("sql_server", "driver")) {
    if (driver->empty()) in.fail("sql_server.driver", "must name an ODBC driver");
    settings.routing.sql_server_driver = *driver;
  }
  set_if(in.flag("security", "allow_unlisted"), settings.routing.allow_unlisted);
  set_if(in.text("dir_list", "directory"), settings.dir_list_directory);
  read_web(in, settings.web);
  return settings;
}

Settings load_settings(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw SettingsError(path + ": cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw SettingsError(path + ": cannot be read");
  return parse_settings(text.str(), path);
}

}  // namespace platform::settings
