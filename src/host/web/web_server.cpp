#include "host/web/web_server.h"

#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <spdlog/spdlog.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "host/catalog/catalog_service.h"
#include "host/web/listener.h"
#include "host/web/memory_return.h"
#include "host/web/server_state.h"
#include "platform/settings/listen_address.h"

namespace host::web {

namespace net = boost::asio;

namespace {
constexpr std::chrono::seconds kDocumentsGoWithin{5};

bool is_loopback(const net::ip::address& address) {
  return address.is_loopback() ||
         (address.is_v6() && address.to_v6().is_v4_mapped() &&
          net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).is_loopback());
}

// Why these settings may not serve on address; nullopt when they may.
std::optional<std::string> refusal_to_start(const platform::settings::WebSettings& web,
                                            const net::ip::address& address,
                                            const std::string& shown) {
  using platform::settings::AuthMode;
  switch (web.auth) {
    case AuthMode::None:
      if (!is_loopback(address) && !web.allow_anonymous) {
        return "[web] auth = \"none\" lets anyone who reaches " + shown +
               " open documents: set [web] auth = \"proxy\" or \"ticket\", or "
               "[web] allow_anonymous = true";
      }
      break;
    case AuthMode::Proxy:
      if (web.trusted_proxies.empty()) {
        return "[web] auth = \"proxy\" needs [web] trusted_proxies, the addresses of the proxy";
      }
      break;
    case AuthMode::Ticket:
      if (web.ticket_key.empty()) {
        return "[web] auth = \"ticket\" needs a key: [web] ticket_key, or the variable "
               "[web] ticket_key_env names (64 hexadecimal digits)";
      }
      break;
  }
  return std::nullopt;
}

// How long stopping waits for the pages to take their close (1001) before it ends the rest.
constexpr std::chrono::seconds kPagesDrainWithin{3};
constexpr std::chrono::milliseconds kDrainCheckEvery{20};
constexpr std::chrono::milliseconds kQuietCheckEvery{1000};
}  // namespace

struct WebServer::Impl {
  net::io_context io;
  // The drain's steps (signals, timer, stop()) run one at a time on it.
  net::strand<net::io_context::executor_type> drain_strand = net::make_strand(io);
  net::signal_set signals{drain_strand, SIGINT, SIGTERM};
  std::shared_ptr<ServerState> state;
  std::shared_ptr<Listener> listener;
  std::shared_ptr<Listener> metrics_listener;  // when /metrics has an address of its own
  std::shared_ptr<MemoryReturn> memory_return;
  int io_threads = 4;
  std::optional<net::steady_timer> drain_timer;
  std::chrono::steady_clock::time_point drain_from;
  std::chrono::steady_clock::time_point drain_until;
  bool stopping = false;
  bool closing_pages = false;

  void wait_for_signal();
  void begin_drain();
  void while_pages_left(void (Impl::*then)());
  void close_pages();
  void finish();
};

void WebServer::Impl::wait_for_signal() {
  signals.async_wait([this](boost::system::error_code error, int signal) {
    if (error) {
      return;
    }
    const char* name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
    if (!stopping) {
      spdlog::info("stopping on signal {}", name);
      stopping = true;
      state->stopping = true;
      begin_drain();
    } else if (!closing_pages) {
      // A second signal cuts the drain short.
      spdlog::info("{} while draining: closing the pages now", name);
      drain_until = std::chrono::steady_clock::now();
    }
    wait_for_signal();
  });
}

void WebServer::Impl::begin_drain() {
  state->stopping = true;
  int seconds = state->settings->web.drain_seconds;
  spdlog::info("draining: {} pages, for up to {} s", state->metrics.open_pages.load(), seconds);
  drain_from = std::chrono::steady_clock::now();
  drain_until = drain_from + std::chrono::seconds(seconds);
  drain_timer.emplace(drain_strand);
  // The drain: the host answers 503 to /readyz, page requests and new page connections (a
  // balancer sends them to another host) while the pages it has go on working; once none is
  // left or the drain time is over, it closes the rest.
  while_pages_left(&Impl::close_pages);
}

// Calls then once no page is left or drain_until has passed, without holding an I/O thread
// meanwhile: the pages' own work (and their closes) need them.
void WebServer::Impl::while_pages_left(void (Impl::*then)()) {
  if (state->metrics.open_pages.load() > 0 && std::chrono::steady_clock::now() < drain_until) {
    drain_timer->expires_after(kDrainCheckEvery);
    drain_timer->async_wait([this, then](boost::system::error_code) { while_pages_left(then); });
    return;
  }
  (this->*then)();
}

void WebServer::Impl::close_pages() {
  closing_pages = true;
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - drain_from);
  spdlog::info("drained after {:.1f} s: closing {} pages",
               static_cast<double>(took.count()) / 1000.0, state->metrics.open_pages.load());
  listener->stop();
  if (metrics_listener) {
    metrics_listener->stop();
  }
  signals.cancel();
  memory_return->stop();
  state->close_all_pages();
  // The pages get a few seconds to take their close.
  drain_until = std::chrono::steady_clock::now() + kPagesDrainWithin;
  while_pages_left(&Impl::finish);
}

void WebServer::Impl::finish() {
  int64_t pages = state->metrics.open_pages.load();
  state->cancel_all();
  if (!state->limits.wait_until_none(kDocumentsGoWithin)) {
    spdlog::warn("documents still open at stop");
  }
  spdlog::info("server stopped pages_not_drained={} documents_opened={}", pages,
               state->metrics.documents_opened.load());
  io.stop();
}

WebServer::WebServer(WebServerOptions options) : impl_(std::make_unique<Impl>()) {
  if (!std::filesystem::is_regular_file(options.web_root / "index.html")) {
    throw std::runtime_error("no browser client in the web root " + options.web_root.string());
  }
  boost::system::error_code error;
  net::ip::address address = net::ip::make_address(options.listen_address, error);
  if (error) {
    throw std::runtime_error("not an IP address to listen on: " + options.listen_address);
  }
  const platform::settings::WebSettings& web = options.settings.web;
  if (auto refusal = refusal_to_start(web, address, options.listen_address)) {
    throw std::runtime_error(*refusal);
  }
  AccessPolicy access;
  try {
    access = access_policy_of(web);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(std::string("[web] trusted_proxies: ") + e.what());
  }
  std::optional<TicketKey> ticket_key;
  if (!web.ticket_key.empty()) {
    ticket_key = TicketKey::from_hex(web.ticket_key);
  }

  limit_heap_arenas(options.settings.web.heap_arenas);
  auto settings = std::make_shared<platform::settings::Settings>(std::move(options.settings));
  platform::data::DataRouting routing = settings->routing;
  routing.allow_unlisted = options.allow_unlisted;
  auto state = std::make_shared<ServerState>(settings, routing, options.web_root,
                                             load_component_documents(options.component_path),
                                             OriginPolicy({}, options.listen_address, 0));

  if (settings->catalog.enabled) {
    try {
      state->catalog = std::make_shared<host::catalog::CatalogService>(
          *settings, options.component_path, options.web_root);
    } catch (const std::invalid_argument& e) {
      throw std::runtime_error(std::string("[catalog] sources: ") + e.what());
    }
  }
  state->access = std::move(access);
  state->ticket_key = ticket_key;
  state->metrics_apart = !settings->web.metrics_listen.empty();

  // The origin policy names the bound port, so the listener comes first.
  net::ip::tcp::endpoint endpoint(address, options.listen_port);
  try {
    impl_->listener = std::make_shared<Listener>(impl_->io, endpoint, state);
  } catch (const boost::system::system_error& e) {
    throw std::runtime_error("cannot listen on " + options.listen_address + ":" +
                             std::to_string(options.listen_port) + ": " + e.code().message());
  }
  if (state->metrics_apart) {
    auto metrics_at = platform::settings::parse_listen_address(settings->web.metrics_listen);
    net::ip::address metrics_address = net::ip::make_address(metrics_at->address, error);
    if (error) {
      throw std::runtime_error("[web] metrics_listen: not an IP address: " + metrics_at->address);
    }
    try {
      impl_->metrics_listener = std::make_shared<Listener>(
          impl_->io, net::ip::tcp::endpoint(metrics_address, metrics_at->port), state,
          ListenerRole::Metrics);
    } catch (const boost::system::system_error& e) {
      throw std::runtime_error("cannot listen for /metrics on " + settings->web.metrics_listen +
                               ": " + e.code().message());
    }
  }
  uint16_t port = impl_->listener->port();
  state->origins = OriginPolicy(settings->web.allowed_origins, options.listen_address, port);
  // The page's URLs and the host's redirects start with the base path.
  state->base = settings->web.base_path;
  state->readiness =
      std::make_unique<Readiness>(settings, std::chrono::seconds(settings->readiness.cache_seconds),
                                  std::chrono::seconds(settings->readiness.timeout_seconds));
  impl_->state = state;
  // A quiet server also lets go of the tokens of pages closed longer ago than they are kept.
  impl_->memory_return =
      std::make_shared<MemoryReturn>(net::make_strand(impl_->io), state->metrics, kQuietCheckEvery,
                                     [tokens = &state->page_tokens] { tokens->sweep(); });
  impl_->io_threads = std::max(1, options.io_threads);
}

WebServer::~WebServer() = default;

uint16_t WebServer::port() const {
  return impl_->listener->port();
}

std::optional<uint16_t> WebServer::metrics_port() const {
  if (!impl_->metrics_listener) {
    return std::nullopt;
  }
  return impl_->metrics_listener->port();
}

void WebServer::run() {
  impl_->wait_for_signal();
  impl_->listener->run();
  if (impl_->metrics_listener) {
    impl_->metrics_listener->run();
  }
  impl_->memory_return->start();
  std::vector<std::thread> threads;
  for (int i = 1; i < impl_->io_threads; ++i) {
    threads.emplace_back([this] { impl_->io.run(); });
  }
  impl_->io.run();
  for (std::thread& t : threads) {
    t.join();
  }
}

// Drains (see begin_drain), then tells every page with close code 1001, waits a few
// seconds for the pages to go, and ends every document and the I/O.
void WebServer::stop() {
  impl_->state->stopping = true;  // /readyz answers 503 from now on
  net::post(impl_->drain_strand, [this] {
    if (impl_->stopping) {
      return;
    }
    impl_->stopping = true;
    impl_->begin_drain();
  });
}

}  // namespace host::web
