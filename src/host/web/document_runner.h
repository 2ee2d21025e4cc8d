#pragma once
// One page's document. Every call into the document and every event runs on a document worker
// (document_workers.h), one at a time, in the order the page sent them; between them the
// document holds no thread. Changes go to the page in batches; a message box holds the running
// call, and its worker, until the page closes it; the page going away tears the document down,
// also while a box is open.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/web/change_batcher.h"
#include "host/web/document_factory.h"
#include "host/web/event_targets.h"
#include "host/web/metrics.h"
#include "host/web/page_sink.h"
#include "host/web/page_site.h"
#include "host/web/protocol/page_message.h"

namespace host::web {

struct RunnerLimits {
  size_t batch_bytes = size_t{64} * 1024;
  int64_t batches_in_flight = 4;  // sent but not yet acknowledged by the page
  std::chrono::milliseconds back_pressure_wait{10000};
  size_t queued_tasks = 256;
  // A window past either ends with one box: no server grows without bound for one page.
  int64_t controls = 20000;                           // alive at once
  int64_t change_bytes = int64_t{256} * 1024 * 1024;  // over the document's life
  // How long the document waits for its page to come back after the connection dropped.
  std::chrono::milliseconds reconnect_grace{0};
};

struct RunnerSetup {
  std::string id;    // the document id the page quotes in its events
  std::string user;  // who opened it, when a proxy said so; for the log
  PageGeometry geometry;
  std::shared_ptr<const platform::settings::Settings> settings;
  platform::data::DataRouting routing;
  std::shared_ptr<platform::data::ConnectionPool> pool;
  // Shared with the server: the component stays loaded and the counters stay there for as long
  // as any document runs, also after the server let go of them.
  std::shared_ptr<DocumentFactory> factory;
  std::shared_ptr<Metrics> metrics;
  RunnerLimits limits;
  std::function<void()> on_finished;  // called on the document's worker once it is gone
};

class DocumentRunner : public std::enable_shared_from_this<DocumentRunner>, PageSiteOwner {
 public:
  // Hands the document's start to a worker: it creates the document and shows it (the start-up
  // handler); what the page posts then runs until cancel(). Throws when no worker can start.
  static std::shared_ptr<DocumentRunner> start(RunnerSetup setup, std::weak_ptr<PageSink> page,
                                               const PageSink* who = nullptr);
  ~DocumentRunner() override;

  void post_event(PageEvent event);
  void post_call(PageCall call);
  // The page's client area changed size (twips): the document arranges its bars for it.
  void post_resize(float width, float height);
  void message_box_closed(int64_t box);
  void batch_acknowledged(int64_t batch);
  // The page is gone: the running call unwinds at its next message box, nothing else runs,
  // and the document is destroyed on a worker.
  void cancel();
  // The connection of page went away. With may_return (it dropped, the page did not leave)
  // and a grace period, the document goes on without a page and waits that long for it to
  // come back; otherwise, or after the grace period, it is cancelled. Ignored unless page is
  // the document's page now.
  void page_gone(const PageSink* page, bool may_return);
  // A page comes back to this document: true when the document waits for its page and the
  // address and user are the ones it was opened for. The document then sends the page a welcome,
  // the whole tree, a "resumed" message saying whether it moved on since the page's last batch, and
  // the message box it shows, if any; and carries on with the page as its own.
  bool resume(std::weak_ptr<PageSink> page, const PageSink* who, const std::string& address,
              const std::string& user, int64_t last_batch);

  const std::string& id() const { return setup_.id; }

 private:
  DocumentRunner(RunnerSetup setup, std::weak_ptr<PageSink> page);
  using Task = std::function<std::optional<std::string>()>;

  enum class Next { Run, Idle, End };

  // One turn on a worker: the start on the first, then every task there is; the document ends
  // on the turn that finds it cancelled.
  void run_turn();
  bool run_ready_tasks();
  // With mutex_ held: hands the document to a worker unless it has one.
  void schedule();
  void open_document();
  void close_document();
  bool post(Task task);
  // The next task (Run), none for now (Idle: the worker is let go), or the end (End). While
  // the page is away it waits for it, keeping the worker, until the grace period ends.
  Next next_task(std::optional<Task>& task);
  void run_task(const Task& task);
  void deliver(const PageEvent& event);
  void resize(float width, float height);
  std::optional<std::string> answer(const PageCall& call);
  void flush();
  void send_batch(Batch batch);
  void send(std::string message);
  void set_busy(bool busy);
  bool cancelled();
  bool within_limits(const platform::forms::Change& change);
  void end_runaway(const std::string& what);
  // Waits on wake_ until done(), a cancellation or a page coming back; while there is no page,
  // the grace period's end cancels the document.
  template <typename Done>
  void wait_for_page_or(std::unique_lock<std::mutex>& lock, Done done);
  void take_resume();
  std::string welcome(bool resumed) const;

  // PageSiteOwner
  void on_change(const platform::forms::Change& change) override;
  void show_message_box(const std::string& text, const std::string& title) override;

  RunnerSetup setup_;
  std::weak_ptr<PageSink> page_;
  PageSite site_;
  ChangeBatcher batcher_;
  EventTargets targets_;  // what judging the page's events needs of the page's view of the tree
  lumara::host::ComPtr<lumara::IDocumentObject> document_;
  lumara::host::ComPtr<platform::component::IDispatch> dispatch_;
  std::chrono::nanoseconds waited_in_boxes_{0};
  // The histogram the running task's time goes to once its changes are sent (a tab switch).
  LatencyHistogram* timed_as_ = nullptr;
  int64_t controls_alive_ = 0;
  int64_t change_bytes_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_;
  // A list, not a deque: an empty one holds no memory, and the queue is empty most of the time
  // of every open document.
  std::list<Task> tasks_;
  bool scheduled_ = false;  // a worker runs the document or is about to; stays set once it ended
  bool cancelled_ = false;
  int64_t boxes_shown_ = 0;
  int64_t boxes_closed_ = 0;
  int64_t batches_acknowledged_ = 0;
  // The page's connection: who it is, whether it dropped (and when), a page coming back.
  struct Comeback {
    std::weak_ptr<PageSink> page;
    int64_t last_batch = 0;
  };
  const PageSink* attached_ = nullptr;
  bool detached_ = false;
  std::chrono::steady_clock::time_point detached_at_;
  std::optional<Comeback> comeback_;

  // The document's worker only (one at a time).
  std::chrono::steady_clock::time_point hello_;  // when the page asked for the document
  bool started_ = false;
  // The document keeps itself alive until it is gone, as a thread of its own would.
  std::shared_ptr<DocumentRunner> keep_alive_;
  int64_t last_batch_ = 0;               // the number of the last batch handed out
  std::optional<std::string> open_box_;  // the message of the box shown now
};

}  // namespace host::web
