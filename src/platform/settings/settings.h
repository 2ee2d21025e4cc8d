#pragma once
// Lumara's settings, read from one TOML file (lumara.toml or --settings).

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/connection_pool.h"
#include "platform/data/data_environment.h"

namespace platform::settings {

struct TestPanelSettings {
  bool enabled = false;  // the web host shows the test panel only when the settings say so
  std::string user_name;
  std::string password;  // from the file, or from the variable named by password_env
  std::string server;
};

// The login a readiness probe of one listed repository uses; empty: the entry's own string.
struct ProbeLogin {
  std::string user_name;
  std::string password;  // from the variable named by probe_password_env
};

// Who may open a document in the web host.
enum class AuthMode {
  None,    // anyone who reaches the port (loopback only, unless allow_anonymous)
  Proxy,   // a trusted reverse proxy names the user in a header
  Ticket,  // an address carries a sealed, expiring launch ticket
};

struct WebSettings {
  std::string listen_address = "127.0.0.1";
  uint16_t listen_port = 8080;
  std::vector<std::string> allowed_origins;  // empty: the server's own origin only
  int max_documents = 200;
  int max_documents_per_address = 20;  // per client address
  size_t max_message_bytes = size_t{64} * 1024;
  int max_events_per_second = 200;
  int idle_timeout_seconds = 600;
  AuthMode auth = AuthMode::None;
  bool allow_anonymous = false;  // auth none on an address other than loopback
  std::string user_header = "X-Forwarded-User";
  std::vector<std::string> trusted_proxies;  // addresses and CIDR blocks
  std::string ticket_key;                    // 64 hex digits; from the file or ticket_key_env
  int ticket_ttl_seconds = 300;              // what `lumara ticket` and POST /launch give
  std::string metrics_listen;                // ADDRESS:PORT of /metrics alone; empty: main port
  int max_controls_per_document = 20000;
  int64_t max_change_bytes_per_document = int64_t{256} * 1024 * 1024;
  // How long a page's document waits for its page to come back after the connection dropped.
  int reconnect_grace_seconds = 30;
  // How long a stopping host keeps serving the pages it has (taking no new one) before it
  // closes them; it stops sooner when the last page is gone.
  int drain_seconds = 5;
  // Heap arenas the C library may keep for the server's threads; 0 leaves its own default
  // (eight per processor, each holding on to freed memory of its own).
  int heap_arenas = 8;
  std::string chromium_path;  // empty: "chromium" on PATH
  // Folder of the browser client as written in the file (relative: to the file's folder);
  // empty: beside the installed binary.
  std::string root;
  // The path prefix a reverse proxy publishes the host under ("/forms/"); every route lives
  // under it. Always starts and ends with "/".
  std::string base_path = "/";
};

struct ReadinessSettings {
  int cache_seconds = 5;    // how long one round of probes answers /readyz
  int timeout_seconds = 3;  // how long a repository may take to answer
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
  data::PoolSettings pool;         // [data] pool*
  std::string dir_list_directory;  // [dir_list] directory; empty: an empty list
  WebSettings web;
  LogSettings log;
  CatalogSettings catalog;
  ReadinessSettings readiness;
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
