/*
 * Runs one document as a chain of turns on shared worker threads and carries its changes, results
 * and message boxes to a page. Posted events, calls and resizes queue under mutex_, and schedule()
 * submits a turn unless one is already pending or running, so the document's code runs on one
 * worker at a time. A turn runs tasks until the queue is empty or the document ends, then gives
 * the worker back. The page's side talks to a waiting worker through mutex_, wake_ and the flags
 * they guard. A lost page leaves the document alive for a grace period, in which resume() can
 * attach another.
 */
#include "host/web/document_runner.h"

#include <functional>
#include <memory>
#include <system_error>

#include <spdlog/spdlog.h>

#include "host/web/document_workers.h"
#include "host/web/event_filter.h"
#include "host/web/log_safety.h"
#include "host/web/page_call.h"
#include "host/web/protocol/change_writer.h"
#include "host/web/protocol/host_message.h"

namespace host::web {

namespace pc = platform::component;
using Clock = std::chrono::steady_clock;
using lumara::HResult;

namespace {

platform::data::DataEnvironment data_environment_for(const RunnerSetup& setup) {
  platform::data::DataEnvironment data;
  data.routing = setup.routing;
  data.pool = setup.pool;
  // Captures the metrics handle alone, so the callback holds no reference to the setup it was
  // built from.
  data.on_database_time = [metrics = setup.metrics](std::chrono::nanoseconds t) {
    metrics->add_database_time(t);
  };
  return data;
}

// Shortens a document id for the log; an id of fewer than eight characters comes back whole.
std::string short_id(const std::string& id) {
  return id.substr(0, 8);
}

}  // namespace

// The later initialisers read setup_, not the parameter, which has been moved from by then.
// Members are initialised in the order the class declares them, so setup_ has to be declared ahead
// of site_ and batcher_.
DocumentRunner::DocumentRunner(RunnerSetup setup, std::weak_ptr<PageSink> page)
    : setup_(std::move(setup)),
      page_(std::move(page)),
      site_(*this, setup_.geometry, *setup_.settings, data_environment_for(setup_)),
      batcher_(setup_.limits.batch_bytes) {}

DocumentRunner::~DocumentRunner() = default;

// Creates the runner and submits its first turn, which opens the document on a worker. The runner
// owns itself through keep_alive_ until that last turn ends, so the caller may let go of the
// returned pointer.
std::shared_ptr<DocumentRunner> DocumentRunner::start(RunnerSetup setup,
                                                      std::weak_ptr<PageSink> page,
                                                      const PageSink* who) {
  std::shared_ptr<DocumentRunner> runner(new DocumentRunner(std::move(setup), std::move(page)));
  runner->attached_ = who;
  runner->hello_ = Clock::now();
  runner->keep_alive_ = runner;
  std::lock_guard lock(runner->mutex_);
  runner->schedule();
  // Without a worker no turn would ever clear keep_alive_, and the runner would own itself for
  // good; the reference is dropped here before the error goes to the caller.
  if (!runner->scheduled_) {
    runner->keep_alive_.reset();
    throw std::system_error(EAGAIN, std::generic_category(), "cannot start a document worker");
  }
  return runner;
}

// The caller holds mutex_. scheduled_ stays true from the submit until next_task finds the queue
// empty, which keeps two turns from overlapping. After a failed submit it is false again, so the
// next call tries anew. When a document ends it is left true, so no further turn starts.
void DocumentRunner::schedule() {
  if (scheduled_) {
    return;
  }
  scheduled_ = true;
  if (!DocumentWorkers::shared().submit([self = shared_from_this()] { self->run_turn(); })) {
    scheduled_ = false;
    spdlog::error("no worker for the document doc={}", short_id(id()));
  }
}

// One turn on a worker. The first opens the document and runs its start-up as a task, so that its
// changes are flushed and its time in boxes is left out like any other task's. A failing start-up
// handler is logged and the document goes on, while an exception that gets this far ends it.
void DocumentRunner::run_turn() {
  bool ended = true;
  try {
    if (!started_) {
      started_ = true;
      open_document();
      run_task([this]() -> std::optional<std::string> {
        if (HResult hr = document_->show(); !pc::succeeded(hr)) {
          ++setup_.metrics->escaped_errors;
          std::string description;
          document_->last_error_description(&description);
          spdlog::warn("start-up handler failed doc={} error=\"{}\"", short_id(id()),
                       log_value(description));
        }
        return std::nullopt;
      });
      setup_.metrics->open_to_drawn.observe(Clock::now() - hello_ - waited_in_boxes_);
    }
    // Once this finds nothing to do, another worker may already run the next turn.
    ended = !run_ready_tasks();
  } catch (const platform::forms::Cancelled&) {
    spdlog::info("document cancelled doc={}", short_id(id()));
  } catch (const std::exception& e) {
    spdlog::error("document stopped doc={} error=\"{}\"", short_id(id()), log_value(e.what()));
    if (auto page = page_.lock()) {
      page->close("document failed");
    }
  }
  // An idle turn has to return without touching a member: scheduled_ is already false and another
  // worker may be using the document.
  if (!ended) {
    return;
  }
  close_document();
  if (setup_.on_finished) {
    setup_.on_finished();
  }
  keep_alive_.reset();  // the turn's job still holds the runner
}

// False when the document is to end, true when there is nothing left to do for now.
bool DocumentRunner::run_ready_tasks() {
  for (;;) {
    std::optional<Task> task;
    switch (next_task(task)) {
      case Next::End:
        return false;
      case Next::Idle:
        return true;
      case Next::Run:
        run_task(*task);
        break;
    }
  }
}

void DocumentRunner::open_document() {
  document_ = setup_.factory->create_document();
  dispatch_ = document_.as<pc::IDispatch>();
  document_->set_site(&site_);
  ++setup_.metrics->open_documents;
  ++setup_.metrics->documents_opened;
  spdlog::info("document opened doc={} user=\"{}\" address={}", short_id(id()), setup_.user,
               address_for_log(setup_.geometry.address));
}

// Does nothing when no document was ever created, so the open and closed counts stay paired with
// open_document.
void DocumentRunner::close_document() {
  if (!document_) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Set before the site is taken away: from here on on_change ignores changes and
    // show_message_box throws, so code run by the teardown can neither reach the page nor wait for
    // it. Clearing the queue also frees the references to the runner that the tasks hold.
    cancelled_ = true;
    tasks_.clear();
  }
  try {
    document_->set_site(nullptr);
  } catch (const platform::forms::Cancelled&) {
    // A box shown while the document is taken apart: nobody is there to close it.
  }
  dispatch_.reset();
  document_.reset();
  --setup_.metrics->open_documents;
  ++setup_.metrics->documents_closed;
  spdlog::info("document closed doc={}", short_id(id()));
}

// False when the document is ending or its queue is full; the task is then discarded and the
// caller accounts for it. The notify is for a worker that waits in next_task for a lost page: a
// new task ends that wait too.
bool DocumentRunner::post(Task task) {
  std::lock_guard lock(mutex_);
  if (cancelled_) {
    return false;
  }
  if (tasks_.size() >= setup_.limits.queued_tasks) {
    return false;
  }
  tasks_.push_back(std::move(task));
  wake_.notify_all();
  schedule();
  return true;
}

void DocumentRunner::post_event(PageEvent event) {
  auto self = shared_from_this();
  if (!post([self, event = std::move(event)]() -> std::optional<std::string> {
        self->deliver(event);
        return std::nullopt;
      })) {
    ++setup_.metrics->events_dropped;
  }
}

void DocumentRunner::post_call(PageCall call) {
  auto self = shared_from_this();
  // Read before the call is moved into the task, since a refusal still has to name it.
  int64_t number = call.call;
  if (!post([self, call = std::move(call)] { return self->answer(call); })) {
    ++setup_.metrics->messages_dropped;
    send(failed_result_message(number, "The document is busy"));
  }
}

void DocumentRunner::post_resize(float width, float height) {
  auto self = shared_from_this();
  if (!post([self, width, height]() -> std::optional<std::string> {
        self->resize(width, height);
        return std::nullopt;
      })) {
    ++setup_.metrics->events_dropped;
  }
}

void DocumentRunner::resize(float width, float height) {
  site_.set_client_size(width, height);
  if (HResult hr = document_->client_area_changed(); !pc::succeeded(hr)) {
    ++setup_.metrics->escaped_errors;
    std::string description;
    document_->last_error_description(&description);
    spdlog::warn("scroll bars not arranged for the new size doc={} error=\"{}\"", short_id(id()),
                 without_secrets(description));
  }
}

void DocumentRunner::message_box_closed(int64_t box) {
  std::lock_guard lock(mutex_);
  // Takes a number only if that box was shown and is not yet closed. With boxes_shown_ at 3 and
  // boxes_closed_ at 2, 3 is accepted while 2 and 4 change nothing, so a page cannot close a box
  // in advance.
  if (box > boxes_closed_ && box <= boxes_shown_) {
    boxes_closed_ = box;
  }
  wake_.notify_all();
}

void DocumentRunner::batch_acknowledged(int64_t batch) {
  std::lock_guard lock(mutex_);
  // Acknowledgements only move forward; a late, lower number changes nothing.
  if (batch > batches_acknowledged_) {
    batches_acknowledged_ = batch;
  }
  wake_.notify_all();
}

void DocumentRunner::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  wake_.notify_all();
  // An idle document has no worker to notice the flag, so a turn is needed to close it.
  schedule();
}

void DocumentRunner::page_gone(const PageSink* page, bool may_return) {
  std::lock_guard lock(mutex_);
  // A page that came back is attached at once but taken up between two tasks: it may go again
  // before that, and the document must not then take it up as its page (nobody would end it).
  if (cancelled_ || page != attached_ || (detached_ && !comeback_)) {
    return;
  }
  // Forgetting the return and setting detached_at_ again gives a page that left before it was
  // taken up a full new grace period.
  comeback_.reset();
  if (!may_return || setup_.limits.reconnect_grace.count() <= 0) {
    cancelled_ = true;
  } else {
    detached_ = true;
    detached_at_ = Clock::now();
    spdlog::info(
        "page connection lost doc={} waiting={}s", short_id(id()),
        std::chrono::duration_cast<std::chrono::seconds>(setup_.limits.reconnect_grace).count());
  }
  wake_.notify_all();
  schedule();  // to end the document, or to wait for its page the grace period long
}

// Accepts a page only while the document waits for one, and only from the same address and user.
// It just records the page: page_ is replaced later by take_resume on the worker, between tasks or
// inside an open box. attached_ changes at once, so that page_gone listens to the new page from
// now on.
bool DocumentRunner::resume(std::weak_ptr<PageSink> page, const PageSink* who,
                            const std::string& address, const std::string& user,
                            int64_t last_batch) {
  std::lock_guard lock(mutex_);
  if (cancelled_ || !detached_ || comeback_ || address != setup_.geometry.address ||
      user != setup_.user) {
    return false;
  }
  attached_ = who;
  comeback_ = Comeback{std::move(page), last_batch};
  wake_.notify_all();
  schedule();
  return true;
}

// Called with mutex_ held, and returns with it held once the document is cancelled, a page has
// come back or done() is true. While a page is attached the wait has no time limit; while it is
// detached the grace period bounds it, and running out cancels the document.
template <typename Done>
void DocumentRunner::wait_for_page_or(std::unique_lock<std::mutex>& lock, Done done) {
  auto over = [&] { return cancelled_ || comeback_ || done(); };
  while (!over()) {
    if (!detached_) {
      wake_.wait(lock, [&] { return over() || detached_; });
      continue;
    }
    // With a grace of 30 s, a page lost at 0 that returns and is lost again at 20, before this
    // thread gets the mutex, moves the end from 30 to 50. The wait that ends at 30 then goes round
    // again.
    Clock::time_point until = detached_at_ + setup_.limits.reconnect_grace;
    if (wake_.wait_until(lock, until, over)) {
      return;
    }
    // A page that came back and went again while this waited starts the grace period anew.
    if (detached_ && !comeback_ && Clock::now() >= detached_at_ + setup_.limits.reconnect_grace) {
      cancelled_ = true;
      ++setup_.metrics->documents_expired;
      spdlog::info("page did not come back doc={}", short_id(id()));
    }
  }
}

std::string DocumentRunner::welcome(bool resumed) const {
  return welcome_message(id(), setup_.geometry.twips_per_pixel, setup_.geometry.twips_per_pixel,
                         resumed ? WelcomeKind::Resumed : WelcomeKind::New);
}

// On the document's worker, between two tasks or while a box is open: the page that came back
// becomes the document's page and gets the whole tree. The document moved on when a batch was
// handed out after the last one the page drew; the page then drops what was typed meanwhile.
void DocumentRunner::take_resume() {
  Comeback comeback;
  {
    std::lock_guard lock(mutex_);
    if (!comeback_) {
      return;
    }
    comeback = std::move(*comeback_);
    comeback_.reset();
  }
  // The tree comes from the document's own controls: every change it made was applied to them
  // as it was sent, so they are what the page was told. A document that cannot give it ends
  // (its callers see it cancelled), and the page, closed, opens a new one rather than showing
  // an empty window.
  std::vector<platform::forms::Change> tree;
  lumara::host::ComPtr<lumara::IDocumentTree> source = document_.as<lumara::IDocumentTree>();
  if (HResult hr = source ? source->current_tree(&tree) : pc::kNoInterface; !pc::succeeded(hr)) {
    spdlog::error("no tree for the page that came back doc={}", short_id(id()));
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
      wake_.notify_all();
    }
    if (auto page = comeback.page.lock()) {
      page->close("The document could not be shown again");
    }
    return;
  }
  {
    std::lock_guard lock(mutex_);
    detached_ = false;
    // Batches made while no page was there will never be acknowledged. Counting them as taken lets
    // the new page start with none in flight; otherwise send_batch would hold them against it.
    batches_acknowledged_ = last_batch_;
  }
  page_ = std::move(comeback.page);
  ++setup_.metrics->pages_resumed;
  // Worked out before the tree is sent, because sending it raises last_batch_.
  bool moved_on = comeback.last_batch != last_batch_;
  spdlog::info("page came back doc={} moved_on={}", short_id(id()), moved_on);
  send(welcome(true));
  for (const platform::forms::Change& change : tree) {
    if (std::optional<Batch> full = batcher_.add(change)) {
      send_batch(std::move(*full));
    }
  }
  flush();
  send(resumed_message(moved_on));
  // The box keeps its number, so closing it on the new page satisfies the wait in
  // show_message_box.
  if (open_box_) {
    send(*open_box_);
  }
}

bool DocumentRunner::cancelled() {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

// Chooses what the turn does next: ending comes before a returned page, and that before queued
// tasks. While the page is lost the worker stays here until a task, a page or the end of the grace
// period.
DocumentRunner::Next DocumentRunner::next_task(std::optional<Task>& task) {
  for (;;) {
    std::unique_lock lock(mutex_);
    if (detached_) {
      wait_for_page_or(lock, [this] { return !tasks_.empty(); });
    }
    if (cancelled_) {
      return Next::End;
    }
    if (comeback_) {
      // take_resume locks mutex_ itself, so it has to be released first.
      lock.unlock();
      take_resume();
      continue;
    }
    if (tasks_.empty()) {
      // Cleared under the same lock that found the queue empty. A task posted just after sees
      // false and submits a new turn, so none is left lying.
      scheduled_ = false;
      return Next::Idle;
    }
    task = std::move(tasks_.front());
    tasks_.pop_front();
    return Next::Run;
  }
}

// Runs one task and sends what it produced: first its changes, then its reply, so the page has
// drawn state to match the result it gets. Time spent in message boxes is taken off: a task of 5 s
// with a box open for 4.8 s counts as 0.2 s. The render time stops before the flush, whereas the
// timed_as_ figure includes it and any wait for the page.
void DocumentRunner::run_task(const Task& task) {
  waited_in_boxes_ = {};
  set_busy(true);
  Clock::time_point started = Clock::now();
  std::optional<std::string> reply;
  try {
    reply = task();
  } catch (...) {
    set_busy(false);
    throw;
  }
  setup_.metrics->add_render_time(Clock::now() - started - waited_in_boxes_);
  set_busy(false);
  flush();
  targets_.release_spare_capacity();
  if (reply) {
    send(std::move(*reply));
  }
  if (timed_as_ != nullptr) {
    timed_as_->observe(Clock::now() - started - waited_in_boxes_);
  }
  timed_as_ = nullptr;
}

// Drops events meant for another document and those judge_event refuses against targets_, which
// on_change keeps up to date. A result of kFalse also counts as dropped, not as an error.
void DocumentRunner::deliver(const PageEvent& page_event) {
  const lumara::UserEvent& event = page_event.event;
  if (page_event.document != id()) {
    ++setup_.metrics->events_dropped;
    return;
  }
  if (EventVerdict verdict = judge_event(targets_, event); verdict != EventVerdict::Deliver) {
    ++setup_.metrics->events_dropped;
    spdlog::debug("event dropped doc={} control={} reason={}", short_id(id()),
                  log_value(event.control), verdict_name(verdict));
    return;
  }
  if (event.kind == lumara::UserEvent::Kind::Tab) {
    // Picked up and cleared by run_task once the changes of the switch are sent.
    timed_as_ = &setup_.metrics->tab_switch;
  }
  std::string escaped;
  HResult hr = document_->fire_event(event, &escaped);
  if (hr == pc::kFalse) {
    ++setup_.metrics->events_dropped;
  } else if (!pc::succeeded(hr)) {
    ++setup_.metrics->escaped_errors;
    spdlog::warn("event handler failed doc={} control={} error=\"{}\"", short_id(id()),
                 log_value(event.control), log_value(escaped));
  } else {
    ++setup_.metrics->events;
  }
}

std::optional<std::string> DocumentRunner::answer(const PageCall& call) {
  ++setup_.metrics->page_calls;
  if (!dispatch_) {
    return failed_result_message(call.call, "The document has no dispatch interface");
  }
  std::vector<pc::Variant> args = call_arguments(call.method, call.args);
  pc::Variant result;
  pc::ExcepInfo excep;
  HResult hr = dispatch_->invoke(dispatch_id_of(call.method), args, &result, &excep);
  if (pc::succeeded(hr)) {
    return result_message(call.call, to_json(result));
  }
  return failed_result_message(call.call, call_failure_text(hr, excep));
}

// Has to be called exactly once for each change, as it also keeps the counts. controls_alive_ goes
// up and down, but change_bytes_ only grows over the document's life. With a limit of 1000
// controls, the 1001st alive at once gives false.
bool DocumentRunner::within_limits(const platform::forms::Change& change) {
  using Kind = platform::forms::Change::Kind;
  if (change.kind == Kind::Create) {
    ++controls_alive_;
  }
  if (change.kind == Kind::Destroy) {
    --controls_alive_;
  }
  // The change's record as the page would get it, before any folding in its batch.
  std::string record;
  write_change_record(change, record);
  change_bytes_ += static_cast<int64_t>(record.size());
  return controls_alive_ <= setup_.limits.controls && change_bytes_ <= setup_.limits.change_bytes;
}

// The window grew past a limit: what was drawn stays, the page gets one box, and the document
// ends as if its page had gone (nothing more of it runs).
void DocumentRunner::end_runaway(const std::string& what) {
  // Flushed while the document is not yet cancelled, since send_batch discards batches after that.
  flush();
  spdlog::warn("document ended: {} doc={} user=\"{}\"", what, short_id(id()), setup_.user);
  ++setup_.metrics->documents_ended_for_size;
  int64_t box = 0;
  {
    std::lock_guard lock(mutex_);
    box = ++boxes_shown_;
    cancelled_ = true;
    wake_.notify_all();
  }
  ++setup_.metrics->message_boxes;
  send(message_box_message(box, "Error This window is too large to show: it has " + what + ".",
                           "lumara"));
  // Unwinds through the document's own code up to run_turn, which closes the document. The box
  // above is sent without waiting for an answer.
  throw platform::forms::Cancelled{};
}

void DocumentRunner::on_change(const platform::forms::Change& change) {
  if (cancelled()) {
    return;  // nobody is looking any more
  }
  // Only growth ends it: a control going away never does (that may happen while unwinding).
  if (!within_limits(change) && change.kind != platform::forms::Change::Kind::Destroy) {
    end_runaway(controls_alive_ > setup_.limits.controls ? "too many controls"
                                                         : "too many changes");
  }
  targets_.apply(change);
  if (std::optional<Batch> full = batcher_.add(change)) {
    send_batch(std::move(*full));
  }
}

void DocumentRunner::flush() {
  if (std::optional<Batch> batch = batcher_.flush()) {
    send_batch(std::move(*batch));
  }
}

void DocumentRunner::send_batch(Batch batch) {
  int64_t number = batch.number;
  // Recorded even if the batch is then discarded; that is how take_resume can tell that the
  // document moved on without its page.
  last_batch_ = number;
  std::unique_lock lock(mutex_);
  // Without a page the batch goes nowhere: a page that comes back gets the whole tree.
  if (detached_ || comeback_) {
    return;
  }
  // Holds the document's worker until the page has caught up. With 4 batches allowed in flight and
  // 6 acknowledged, batch 10 goes out at once and batch 11 waits for the acknowledgement of 7.
  // When the wait runs out, the document is cancelled and the page closed.
  bool room = wake_.wait_for(lock, setup_.limits.back_pressure_wait, [&] {
    return cancelled_ || detached_ ||
           number - batches_acknowledged_ <= setup_.limits.batches_in_flight;
  });
  if (cancelled_ || detached_) {
    return;
  }
  if (!room) {
    cancelled_ = true;
    wake_.notify_all();
    lock.unlock();
    ++setup_.metrics->pages_closed_for_back_pressure;
    spdlog::warn("page closed: it did not take its changes doc={}", short_id(id()));
    if (auto page = page_.lock()) {
      page->close("The page did not keep up with its changes");
    }
    return;
  }
  // Released before the send, so that the page's threads can go on posting and acknowledging
  // meanwhile.
  lock.unlock();
  ++setup_.metrics->batches_sent;
  send(std::move(batch.text));
}

void DocumentRunner::send(std::string message) {
  setup_.metrics->bytes_sent += static_cast<int64_t>(message.size());
  if (auto page = page_.lock()) {
    page->send(std::move(message));
  }
}

void DocumentRunner::set_busy(bool busy) {
  if (auto page = page_.lock()) {
    page->set_busy(busy);
  }
}

// Blocks the document's worker until the box is closed, and throws Cancelled when the document
// ends first. The flush comes before the box so that the page shows the state the box is about,
// and the page is not busy while the user is being asked.
void DocumentRunner::show_message_box(const std::string& text, const std::string& title) {
  if (cancelled()) {
    throw platform::forms::Cancelled{};
  }
  flush();
  set_busy(false);
  int64_t box = 0;
  {
    std::lock_guard lock(mutex_);
    box = ++boxes_shown_;
  }
  ++setup_.metrics->message_boxes;
  ++setup_.metrics->open_message_boxes;
  Clock::time_point shown = Clock::now();
  // Kept while the box is open, so that take_resume can send it again to a page that comes back.
  open_box_ = message_box_message(box, text, title);
  send(*open_box_);
  bool page_gone = false;
  for (;;) {
    std::unique_lock lock(mutex_);
    wait_for_page_or(lock, [&] { return boxes_closed_ >= box; });
    if (comeback_ && !cancelled_) {
      lock.unlock();
      take_resume();  // shows the box again
      continue;
    }
    // Cancellation wins even if the box was closed as well, so the handler that asked does not run
    // on.
    page_gone = cancelled_;
    break;
  }
  open_box_.reset();
  --setup_.metrics->open_message_boxes;
  waited_in_boxes_ += Clock::now() - shown;
  if (page_gone) {
    throw platform::forms::Cancelled{};
  }
  set_busy(true);
}

}  // namespace host::web
