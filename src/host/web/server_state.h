#pragma once
// What every connection of one web server shares: settings, the web root, the component,
// the limits and the counters. Read-only after start, except the thread-safe parts.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/web/access_check.h"
#include "host/web/document_factory.h"
#include "host/web/document_limits.h"
#include "host/web/launch_ticket.h"
#include "host/web/metrics.h"
#include "host/web/origin_policy.h"
#include "host/web/page_tokens.h"
#include "host/web/readiness.h"
#include "platform/settings/settings.h"

namespace host::catalog {
class CatalogService;
}  // namespace host::catalog

namespace host::web {

class DocumentRunner;
class PageSession;

struct ServerState {
  ServerState(std::shared_ptr<const platform::settings::Settings> settings_in,
              platform::data::DataRouting routing_in, std::filesystem::path web_root_in,
              std::unique_ptr<DocumentFactory> factory_in, OriginPolicy origins_in)
      : settings(std::move(settings_in)),
        routing(std::move(routing_in)),
        web_root(std::move(web_root_in)),
        factory(std::move(factory_in)),
        origins(std::move(origins_in)),
        pool(platform::data::make_connection_pool(settings->pool)),
        limits(settings->web.max_documents, settings->web.max_documents_per_address),
        page_tokens(std::chrono::seconds(settings->web.idle_timeout_seconds)) {}

  std::shared_ptr<const platform::settings::Settings> settings;
  platform::data::DataRouting routing;  // allow_unlisted as the web host decided it
  std::filesystem::path web_root;
  std::shared_ptr<DocumentFactory> factory;  // shared with every running document
  OriginPolicy origins;
  // Every document's connections go back here (null with [data] pool = false).
  std::shared_ptr<platform::data::ConnectionPool> pool;
  DocumentLimits limits;  // counted per client address
  AccessPolicy access;    // who may open a document
  PageTokens page_tokens;
  std::optional<TicketKey> ticket_key;  // launch tickets are taken only with a key
  TicketLedger used_tickets;
  bool metrics_apart = false;  // /metrics has a listener of its own
  std::string base = "/";      // the path the client's URLs start with
  Metrics metrics;
  size_t max_pending_output_bytes = size_t{8} * 1024 * 1024;
  // The catalogue of stored windows; null unless [catalog] enabled = true.
  std::shared_ptr<host::catalog::CatalogService> catalog;

  // Every document that may still be running, by its id, so that a page can come back to it
  // and stopping the server can cancel them.
  void remember(const std::string& id, const std::shared_ptr<DocumentRunner>& runner);
  std::shared_ptr<DocumentRunner> find(const std::string& id);
  void cancel_all();

  // Every open page connection, so that stopping the server can close them (1001).
  void remember(const std::shared_ptr<PageSession>& page);
  void close_all_pages();

  // Set when the server stops: no page gets a document any more, /readyz answers 503.
  std::atomic<bool> stopping{false};
  // Whether the listed repositories answer, for /readyz; set by the web server.
  std::unique_ptr<Readiness> readiness;

 private:
  std::mutex runners_mutex_;
  std::map<std::string, std::weak_ptr<DocumentRunner>> runners_;
  std::vector<std::weak_ptr<PageSession>> pages_;
};

}  // namespace host::web
