#include "host/web/page_session.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "host/shared/screen_scale.h"
#include "host/web/document_id.h"
#include "host/web/document_runner.h"
#include "host/web/page_route.h"
#include "host/web/protocol/host_message.h"
#include "host/web/security_headers.h"

namespace host::web {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {

// A run shorter than this is not worth telling the page about.
constexpr std::chrono::milliseconds kBusyAfter{300};

// What a read waiting for the page's next message prepares: most messages (acknowledgements,
// events) fit, and a page mostly sits idle between them, so its buffer stays this small while
// the document is open; a longer message is read on in larger steps.
constexpr size_t kIdleReadBytes = 512;

float twips_per_pixel(const platform::settings::Settings& settings) {
  return host::shared::twips_per_pixel_for_dpi(settings.dpi.value_or(96.0));
}

}  // namespace

PageSession::PageSession(net::ip::tcp::socket&& socket, std::shared_ptr<ServerState> state,
                         Access access)
    : ws_(std::move(socket)),
      state_(std::move(state)),
      idle_timer_(ws_.get_executor()),
      busy_timer_(ws_.get_executor()),
      event_rate_(state_->settings->web.max_events_per_second),
      access_(std::move(access)) {
  ++state_->metrics.open_pages;
}

PageSession::~PageSession() {
  if (runner_) {
    runner_->page_gone(this, false);
  }
  if (!token_.empty()) {
    state_->page_tokens.release(token_);
  }
  --state_->metrics.open_pages;
}

void PageSession::run(const beast::http::request<beast::http::string_body>& request) {
  // A batch and a call's result often leave back to back; without this the second waits for
  // the browser's delayed acknowledgement of the first.
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().set_option(net::ip::tcp::no_delay(true), ignored);
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
    response.set(beast::http::field::server, "lumara");
    add_security_headers(response);
  }));
  // The size limit is kept by read_next/on_read rather than by the stream: the stream's own
  // limit tears the connection down with the rest of the message unread, and the reset that
  // follows can reach the page before the close frame, which then sees 1006 instead of 1009.
  ws_.read_message_max(0);
  ws_.async_accept(request, beast::bind_front_handler(&PageSession::on_accept, shared_from_this()));
}

void PageSession::on_accept(beast::error_code error) {
  if (error) {
    return;
  }
  state_->remember(shared_from_this());
  arm_idle_timer();
  read_next();
}

void PageSession::read_next() {
  // One byte past the limit is enough to tell that a message is too large.
  size_t limit = state_->settings->web.max_message_bytes + 1;
  size_t room = 0;
  if (dropping_message_ || buffer_.size() >= limit) {
    room = 4096;
  } else if (buffer_.size() == 0) {
    room = std::min(limit, kIdleReadBytes);
  } else {
    room = limit - buffer_.size();
  }
  ws_.async_read_some(buffer_, room,
                      beast::bind_front_handler(&PageSession::on_read, shared_from_this()));
}

void PageSession::on_read(beast::error_code error, size_t) {
  if (error) {
    // A page that closed its socket left; one whose connection broke may come back.
    page_gone(error != websocket::error::closed && !closing_ && !dropping_message_);
    return;
  }
  if (dropping_message_) {
    // The page is being sent away for an oversized message: what else it sends is read and
    // dropped until its close frame arrives, so the connection ends cleanly.
    buffer_.consume(buffer_.size());
    read_next();
    return;
  }
  if (buffer_.size() > state_->settings->web.max_message_bytes) {
    ++state_->metrics.messages_dropped;
    buffer_.consume(buffer_.size());
    dropping_message_ = true;
    begin_close("The message is too large", websocket::close_code::too_big);
    read_next();
    return;
  }
  if (!ws_.is_message_done()) {
    read_next();
    return;
  }
  std::string text = beast::buffers_to_string(buffer_.data());
  buffer_.consume(buffer_.size());
  // The buffer grew to the largest message so far; it is not kept for the page's idle time.
  if (buffer_.capacity() > kIdleReadBytes) {
    buffer_.shrink_to_fit();
  }
  if (!ws_.got_text()) {
    ++state_->metrics.messages_dropped;
  } else {
    arm_idle_timer();
    handle(text);
  }
  if (!closed_) {
    read_next();
  }
}

void PageSession::handle(const std::string& text) {
  std::optional<PageMessage> message = parse_page_message(text);
  if (!message) {
    ++state_->metrics.messages_dropped;
    return;
  }
  if (const auto* hello = std::get_if<Hello>(&*message)) {
    if (runner_ || closing_) {
      ++state_->metrics.messages_dropped;
    } else {
      handle_hello(*hello);
    }
    return;
  }
  if (!runner_) {
    ++state_->metrics.messages_dropped;
    return;
  }
  if (const auto* ack = std::get_if<BatchAck>(&*message)) {
    runner_->batch_acknowledged(ack->batch);
  } else if (const auto* closed = std::get_if<MessageBoxClosed>(&*message)) {
    runner_->message_box_closed(closed->box);
  } else if (auto* event = std::get_if<PageEvent>(&*message)) {
    if (!take_event_token()) {
      ++state_->metrics.events_dropped;
      return;
    }
    runner_->post_event(std::move(*event));
  } else if (const auto* resize = std::get_if<Resize>(&*message)) {
    if (!take_event_token()) {
      ++state_->metrics.events_dropped;
      return;
    }
    float tpp = twips_per_pixel(*state_->settings);
    runner_->post_resize(static_cast<float>(resize->width_px) * tpp,
                         static_cast<float>(resize->height_px) * tpp);
  } else if (auto* call = std::get_if<PageCall>(&*message)) {
    if (!take_event_token()) {
      queue(failed_result_message(call->call, "Too many calls"));
      return;
    }
    runner_->post_call(std::move(*call));
  }
}

bool PageSession::take_event_token() {
  return event_rate_.take();
}

void PageSession::refuse(const std::string& reason, bool reload) {
  queue(refused_message(reason, reload));
  begin_close(reason);
}

bool PageSession::resume(const Hello& hello, const std::string& address, const std::string& user) {
  std::shared_ptr<DocumentRunner> runner = state_->find(*hello.resume);
  if (!runner || !runner->resume(weak_from_this(), this, address, user, hello.last_batch)) {
    return false;
  }
  runner_ = std::move(runner);
  // The page may have come back at another size (the window changed while it was away).
  float tpp = twips_per_pixel(*state_->settings);
  runner_->post_resize(static_cast<float>(hello.width_px) * tpp,
                       static_cast<float>(hello.height_px) * tpp);
  return true;
}

void PageSession::handle_hello(const Hello& hello) {
  if (state_->stopping) {
    queue(refused_message("The server is stopping"));
    begin_close("The server is stopping", websocket::close_code::going_away);
    return;
  }
  // The page must quote the token its own page request was given, for that page's address;
  // behind a proxy, as the same user.
  std::optional<PageGrant> grant = state_->page_tokens.redeem(hello.token, hello.address);
  if (grant) {
    token_ = hello.token;  // given back when this socket goes
  }
  if (!grant || access_.user != grant->user ||
      (launch_query_of(grant->document_target).empty() && !state_->settings->test_panel.enabled)) {
    ++state_->metrics.websocket_refused;
    // A token this server does not know (it restarted, or the page was away too long) is
    // cured by loading the page again; a page let in as someone else or without a launch
    // string is not.
    refuse("This page may not open a document; reload it", !grant);
    return;
  }
  std::string address = document_address(hello.address, *grant);
  // A page comes back to its own document only: the same address and user, and one that
  // waits for its page.
  if (hello.resume && resume(hello, address, grant->user)) {
    return;
  }
  // A page that asked to come back to a document that is gone gets a new one, and is told so.
  bool reopened = hello.resume.has_value();
  if (std::optional<std::string> refusal = state_->limits.admit(access_.client)) {
    ++state_->metrics.documents_refused;
    refuse(*refusal);
    return;
  }

  RunnerSetup setup;
  setup.id = new_document_id();
  float tpp = twips_per_pixel(*state_->settings);
  setup.geometry.address = address;
  setup.user = grant->user;
  setup.geometry.twips_per_pixel = tpp;
  setup.geometry.client_width = static_cast<float>(hello.width_px) * tpp;
  setup.geometry.client_height = static_cast<float>(hello.height_px) * tpp;
  setup.settings = state_->settings;
  setup.routing = state_->routing;
  setup.pool = state_->pool;
  setup.factory = state_->factory;
  // The counters are part of the server state: the document holds the state while it runs.
  setup.metrics = std::shared_ptr<Metrics>(state_, &state_->metrics);
  setup.limits.batch_bytes = state_->settings->web.max_message_bytes;
  setup.limits.controls = state_->settings->web.max_controls_per_document;
  setup.limits.change_bytes = state_->settings->web.max_change_bytes_per_document;
  setup.limits.reconnect_grace =
      std::chrono::seconds(state_->settings->web.reconnect_grace_seconds);
  std::shared_ptr<ServerState> state = state_;
  std::string client = access_.client;
  setup.on_finished = [state, client] { state->limits.release(client); };

  queue(welcome_message(setup.id, tpp, tpp, reopened ? WelcomeKind::Reopened : WelcomeKind::New));
  std::string id = setup.id;
  runner_ = DocumentRunner::start(std::move(setup), weak_from_this(), this);
  state_->remember(id, runner_);
}

void PageSession::send(std::string message) {
  net::post(ws_.get_executor(),
            [self = shared_from_this(), message = std::move(message)]() mutable {
              self->queue(std::move(message));
            });
}

void PageSession::set_busy(bool busy) {
  net::post(ws_.get_executor(), [self = shared_from_this(), busy] { self->show_busy(busy); });
}

void PageSession::close(std::string_view reason) {
  net::post(ws_.get_executor(), [self = shared_from_this(), reason = std::string(reason)] {
    self->begin_close(reason);
  });
}

void PageSession::going_away() {
  net::post(ws_.get_executor(), [self = shared_from_this()] {
    self->begin_close("The server is stopping", websocket::close_code::going_away);
  });
}

void PageSession::queue(std::string message) {
  if (closing_ || closed_) {
    return;
  }
  outbox_bytes_ += message.size();
  if (outbox_bytes_ > state_->max_pending_output_bytes) {
    spdlog::warn("page dropped: too much output pending");
    ++state_->metrics.pages_closed_for_back_pressure;
    closed_ = true;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    page_gone();
    return;
  }
  outbox_.push_back(std::move(message));
  if (!writing_) {
    write_next();
  }
}

void PageSession::write_next() {
  if (outbox_.empty()) {
    writing_ = false;
    if (closing_ && !closed_) {
      closed_ = true;
      websocket::close_reason reason(close_code_);
      reason.reason = close_reason_.substr(0, 120);
      ws_.async_close(reason,
                      [self = shared_from_this()](beast::error_code) { self->page_gone(); });
    }
    return;
  }
  writing_ = true;
  ws_.text(true);
  ws_.async_write(net::buffer(outbox_.front()),
                  beast::bind_front_handler(&PageSession::on_write, shared_from_this()));
}

void PageSession::on_write(beast::error_code error, size_t) {
  outbox_bytes_ -= outbox_.front().size();
  outbox_.pop_front();
  if (error) {
    writing_ = false;
    page_gone(!closing_);
    return;
  }
  write_next();
}

void PageSession::begin_close(std::string reason, websocket::close_code code) {
  if (closing_ || closed_) {
    return;
  }
  closing_ = true;
  close_reason_ = std::move(reason);
  close_code_ = code;
  if (!writing_) {
    write_next();
  }
}

void PageSession::arm_idle_timer() {
  idle_timer_.expires_after(std::chrono::seconds(state_->settings->web.idle_timeout_seconds));
  idle_timer_.async_wait([weak = weak_from_this()](beast::error_code error) {
    if (error) {
      return;
    }
    if (auto self = weak.lock()) {
      self->begin_close("The page was idle too long");
    }
  });
}

void PageSession::show_busy(bool busy) {
  busy_ = busy;
  if (busy) {
    busy_timer_.expires_after(kBusyAfter);
    busy_timer_.async_wait([weak = weak_from_this()](beast::error_code error) {
      auto self = weak.lock();
      if (error || !self || !self->busy_) {
        return;
      }
      self->busy_shown_ = true;
      self->queue(std::string(busy_message()));
    });
    return;
  }
  busy_timer_.cancel();
  if (busy_shown_) {
    busy_shown_ = false;
    queue(std::string(idle_message()));
  }
}

void PageSession::page_gone(bool may_return) {
  closed_ = true;
  idle_timer_.cancel();
  busy_timer_.cancel();
  if (runner_) {
    runner_->page_gone(this, may_return);
  }
}

}  // namespace host::web
