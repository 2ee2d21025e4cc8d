#pragma once
// Lumara's settings, read from one TOML file (lumara.toml or --settings).

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_environment.h"

namespace platform::settings {

struct TestPanelSettings {
  std::string user_name;
  std::string password;  // from the file, or from the variable named by password_env
  std::string server;
};

// The login a readiness probe of one listed repository uses; empty: the entry's own string.
struct ProbeLogin {
  std::string user_name;
  std::string password;  // from the variable named by probe_password_env
};

struct WebSettings {
  std::string listen_address = "127.0.0.1";
  uint16_t listen_port = 8080;
  std::vector<std::string> allowed_origins;  // empty: the server's own origin only
  int max_documents = 200;
  int max_documents_per_address = 100;
  size_t max_message_bytes = 64 * 1024;
  int max_events_per_second = 200;
  int idle_timeout_seconds = 1800;
  // Heap arenas the C library may keep for the server's threads; 0 leaves its own default
  // (eight per processor, each holding on to freed memory of its own).
  int heap_arenas = 8;
  std::string chromium_path;  // empty: "chromium" on PATH
  // Folder of the browser client as written in the file (relative: to the file's folder);
  // empty: beside the installed binary.
  std::string root;
};

struct LogSettings {
  std::string level = "info";   // trace, debug, info, warn, error, off
  std::string format = "text";  // text, or json: one object a line
};

// The catalogue of stored windows in the web host (/catalog).
struct CatalogSettings {
  bool enabled = false;
  std::vector<std::string> sources;  // data sources or servers of these settings
  std::string user_name;             // the login that reads the repositories and opens windows
  std::string password;              // from the variable named by password_env; never in a link
  int refresh_seconds = 60;          // a listing is read again after this long
  bool thumbnails = true;
  int thumbnail_jobs = 2;       // thumbnails drawn at a time; further requests wait outside
  int thumbnail_cache_mb = 64;  // memory the drawn thumbnails may take
};

struct Settings {
  std::optional<double> dpi;  // [screen] dpi
  TestPanelSettings test_panel;
  data::DataRouting routing;  // [data_sources.*], [servers.*], [sql_server], [security]
  // probe_user / probe_password_env of [data_sources.NAME] and [servers.NAME], by NAME.
  std::map<std::string, ProbeLogin> data_source_probes;
  std::map<std::string, ProbeLogin> server_probes;
  std::string dir_list_directory;  // [dir_list] directory; empty: an empty list
  WebSettings web;
  LogSettings log;
  CatalogSettings catalog;
};

// Reads a settings file. Only the data sources and servers it lists are reached unless it
// says [security] allow_unlisted = true. A malformed file, a wrong type, or a key or table that
// no setting reads raises SettingsError with a one-line message naming the file and the key
// (an unknown one with its line and the nearest known name).
Settings load_settings(const std::string& path);
Settings parse_settings(std::string_view toml_text, const std::string& source_name);

struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace platform::settings
