#include "host/web/web_server.h"

#include <stdexcept>
#include <thread>
#include <vector>

#include <spdlog/spdlog.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>

#include "host/catalog/catalog_service.h"
#include "host/web/listener.h"
#include "host/web/memory_return.h"
#include "host/web/server_state.h"

namespace host::web {

namespace net = boost::asio;

namespace {
constexpr std::chrono::seconds kDocumentsGoWithin{5};
constexpr std::chrono::milliseconds kQuietCheckEvery{1000};
}  // namespace

struct WebServer::Impl {
  net::io_context io;
  net::signal_set signals{io, SIGINT, SIGTERM};
  std::shared_ptr<ServerState> state;
  std::shared_ptr<Listener> listener;
  std::shared_ptr<MemoryReturn> memory_return;
  int io_threads = 4;
};

WebServer::WebServer(WebServerOptions options) : impl_(std::make_unique<Impl>()) {
  if (!std::filesystem::is_regular_file(options.web_root / "index.html")) {
    throw std::runtime_error("no browser client in the web root " + options.web_root.string());
  }
  boost::system::error_code error;
  net::ip::address address = net::ip::make_address(options.listen_address, error);
  if (error) throw std::runtime_error("not an IP address to listen on: " + options.listen_address);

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

  // The origin policy names the bound port, so the listener comes first.
  net::ip::tcp::endpoint endpoint(address, options.listen_port);
  try {
    impl_->listener = std::make_shared<Listener>(impl_->io, endpoint, state);
  } catch (const boost::system::system_error& e) {
    throw std::runtime_error("cannot listen on " + options.listen_address + ":" +
                             std::to_string(options.listen_port) + ": " + e.code().message());
  }
  uint16_t port = impl_->listener->port();
  state->origins = OriginPolicy(settings->web.allowed_origins, options.listen_address, port);
  impl_->state = state;
  impl_->memory_return =
      std::make_shared<MemoryReturn>(net::make_strand(impl_->io), state->metrics, kQuietCheckEvery);
  impl_->io_threads = std::max(1, options.io_threads);
}

WebServer::~WebServer() = default;

uint16_t WebServer::port() const {
  return impl_->listener->port();
}

void WebServer::run() {
  impl_->signals.async_wait([this](boost::system::error_code, int) { stop(); });
  impl_->listener->run();
  impl_->memory_return->start();
  std::vector<std::thread> threads;
  for (int i = 1; i < impl_->io_threads; ++i) threads.emplace_back([this] { impl_->io.run(); });
  impl_->io.run();
  for (std::thread& t : threads) t.join();
}

void WebServer::stop() {
  impl_->listener->stop();
  impl_->signals.cancel();
  impl_->memory_return->stop();
  impl_->state->cancel_all();
  if (!impl_->state->limits.wait_until_none(kDocumentsGoWithin)) {
    spdlog::warn("documents still open at stop");
  }
  impl_->io.stop();
}

}  // namespace host::web
