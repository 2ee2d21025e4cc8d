#include "host/web/document_runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "caption_change.h"
#include "platform/component/ref_counted.h"

namespace host::web {
namespace {

using fixtures::caption;

namespace pc = platform::component;
using platform::forms::Change;
using platform::forms::ControlClass;
using namespace std::chrono_literals;

// Upper bound for each wait: a passing test goes on as soon as its condition holds, and a broken
// one fails instead of hanging.
constexpr auto kWait = 10s;

// What a fake document does and what it saw, shared with the test.
struct Script {
  std::function<void(pc::Site&)> on_show;
  std::function<void()> on_event;  // runs first in every event, on the document's worker
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::atomic<bool> destroyed{false};
  std::atomic<bool> ran_after_box{false};
  std::vector<std::string> client_areas;  // "WxH" as each client_area_changed saw it
  std::vector<Change> tree;               // what current_tree gives
  bool without_tree = false;              // a document built before it could give its tree

  template <typename Pred>
  bool wait(Pred pred) {
    // The predicate is evaluated with the mutex held, so it may read the vectors directly but must
    // not lock the mutex itself.
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kWait, pred);
  }
};

class FakeDocument : public pc::RefCounted<lumara::IDocumentObject, lumara::IDocumentTree> {
 public:
  explicit FakeDocument(Script& script) : script_(script) {}
  ~FakeDocument() override {
    script_.destroyed = true;
    script_.changed.notify_all();
  }
  lumara::HResult query_interface(const pc::Guid& iid, void** out) override {
    if (iid == lumara::IDocumentObject::iid || iid == pc::IUnknown::iid) {
      return pc::hand_out<lumara::IDocumentObject>(this, out);
    }
    if (iid == lumara::IDocumentTree::iid && !script_.without_tree) {
      return pc::hand_out<lumara::IDocumentTree>(this, out);
    }
    *out = nullptr;
    return pc::kNoInterface;
  }
  lumara::HResult set_site(pc::Site* site) override {
    site_ = site;
    return pc::kOk;
  }
  lumara::HResult show() override {
    if (script_.on_show) {
      script_.on_show(*site_);
    }
    return pc::kOk;
  }
  lumara::HResult fire_event(const lumara::UserEvent& event, std::string*) override {
    if (script_.on_event) {
      script_.on_event();
    }
    if (++script_.running > 1) {
      script_.overlapped = true;
    }
    {
      std::lock_guard lock(script_.mutex);
      script_.events.push_back(event.text);
      script_.threads.push_back(std::this_thread::get_id());
    }
    --script_.running;
    script_.changed.notify_all();
    return pc::kOk;
  }
  lumara::HResult client_area_changed() override {
    {
      std::lock_guard lock(script_.mutex);
      script_.client_areas.push_back(std::to_string(int(site_->client_width())) + "x" +
                                     std::to_string(int(site_->client_height())));
      script_.threads.push_back(std::this_thread::get_id());
    }
    script_.changed.notify_all();
    return pc::kOk;
  }
  lumara::HResult members_json(std::string*) override { return pc::kOk; }
  lumara::HResult last_error_description(std::string*) override { return pc::kOk; }
  lumara::HResult current_tree(std::vector<Change>* out) override {
    std::lock_guard lock(script_.mutex);
    *out = script_.tree;
    return pc::kOk;
  }

 private:
  Script& script_;
  pc::Site* site_ = nullptr;
};

class FakeFactory : public DocumentFactory {
 public:
  explicit FakeFactory(Script& script) : script_(script) {}
  lumara::host::ComPtr<lumara::IDocumentObject> create_document() override {
    return lumara::host::ComPtr<lumara::IDocumentObject>::adopt(new FakeDocument(script_));
  }

 private:
  Script& script_;
};

// The page: records what it is sent; acknowledges batches only when told to.
class FakePage : public PageSink {
 public:
  // Called by the runner for each message. Parsing here means that malformed JSON throws at once
  // instead of being recorded.
  void send(std::string message) override {
    nlohmann::json j = nlohmann::json::parse(message);
    std::shared_ptr<DocumentRunner> runner;
    {
      std::lock_guard lock(mutex_);
      messages_.push_back(j);
      // The pointer is copied under the lock but used after it is released. The mutex is not
      // recursive, so a runner that answered an acknowledgement by calling this page again would
      // otherwise deadlock.
      runner = acknowledging_;
    }
    if (runner && j["type"] == "batch") {
      runner->batch_acknowledged(j["batch"].get<int64_t>());
    }
    changed_.notify_all();
  }
  void set_busy(bool busy) override {
    {
      std::lock_guard lock(mutex_);
      busy_.push_back(busy);
    }
    changed_.notify_all();
  }
  void close(std::string_view reason) override {
    std::lock_guard lock(mutex_);
    // An empty string means that the page was not closed, so tests compare closed() with empty.
    closed_ = std::string(reason);
    changed_.notify_all();
  }

  // While a runner is set here, the page keeps it alive and answers each batch from within send.
  // Passing nullptr ends both.
  void acknowledge_through(std::shared_ptr<DocumentRunner> runner) {
    std::lock_guard lock(mutex_);
    acknowledging_ = std::move(runner);
  }
  template <typename Pred>
  bool wait(Pred pred) {
    std::unique_lock lock(mutex_);
    // The predicate gets the messages as an argument because the lock is held: calling of_type
    // from inside it would lock the same mutex twice.
    return changed_.wait_for(lock, kWait, [&] { return pred(messages_); });
  }
  std::vector<nlohmann::json> of_type(const std::string& type) {
    std::lock_guard lock(mutex_);
    // Copies are returned, so the caller can go through them while further messages arrive.
    std::vector<nlohmann::json> out;
    for (const auto& m : messages_) {
      if (m["type"] == type) {
        out.push_back(m);
      }
    }
    return out;
  }
  std::string closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  bool wait_for_busy_reports(size_t n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [&] { return busy_.size() >= n; });
  }
  std::vector<bool> busy() {
    std::lock_guard lock(mutex_);
    return busy_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<nlohmann::json> messages_;
  std::vector<bool> busy_;
  std::string closed_;
  std::shared_ptr<DocumentRunner> acknowledging_;
};

// Events address a control by name and index, so this creation with id 1 is what makes "Text1(1)"
// a valid target in the tests below.
Change shown_text_box(int id) {
  Change c;
  c.kind = Change::Kind::Create;
  c.id = id;
  c.name = "Text1";
  c.index = id;
  c.cls = ControlClass::TextBox;
  c.props = platform::forms::PropertyList({{platform::forms::Property::Visible, true},
                                           {platform::forms::Property::Text, std::string()}});
  return c;
}

class DocumentRunnerTest : public ::testing::Test {
 protected:
  std::shared_ptr<DocumentRunner> start(RunnerLimits limits = {}) {
    return start_document("doc-1", factory_, page_, limits);
  }
  std::shared_ptr<DocumentRunner> start_document(const std::string& id,
                                                 std::shared_ptr<FakeFactory> factory,
                                                 const std::shared_ptr<FakePage>& page,
                                                 RunnerLimits limits = {}) {
    RunnerSetup setup;
    setup.id = id;
    setup.geometry = {"http://127.0.0.1/form", 15.0f, 12000, 9000};
    setup.settings = std::make_shared<platform::settings::Settings>();
    setup.factory = std::move(factory);
    setup.metrics = metrics_;
    setup.limits = limits;
    setup.on_finished = [this] {
      ++finished_count_;
      finished_ = true;
      script_.changed.notify_all();
    };
    return DocumentRunner::start(std::move(setup), page, page.get());
  }
  bool wait_until_finished() {
    return script_.wait([&] { return finished_.load(); });
  }

  Script script_;
  std::shared_ptr<FakeFactory> factory_ = std::make_shared<FakeFactory>(script_);
  std::shared_ptr<FakePage> page_ = std::make_shared<FakePage>();
  std::shared_ptr<Metrics> metrics_ = std::make_shared<Metrics>();
  std::atomic<bool> finished_{false};
  std::atomic<int> finished_count_{0};
};

// The threads of this process that run a document's work now (the workers name themselves so).
int busy_workers() {
  int n = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    n += std::getline(comm, name) && name == "lumara-doc" ? 1 : 0;
  }
  return n;
}

// A document waiting in a message box keeps its worker; another document's work runs all the
// same, and a document with nothing to do holds no worker.
TEST_F(DocumentRunnerTest, ADocumentWaitingInABoxHoldsUpNoOtherDocument) {
  script_.on_show = [](pc::Site& site) { site.show_message_box("Form not found", "lumara"); };
  auto waiting = start();
  ASSERT_TRUE(page_->wait([](auto& m) { return !m.empty(); }));

  Script other_script;
  other_script.on_show = [](pc::Site& site) { site.on_change(shown_text_box(1)); };
  auto other_page = std::make_shared<FakePage>();
  auto other = start_document("doc-2", std::make_shared<FakeFactory>(other_script), other_page);
  other->post_event({"doc-2", {lumara::UserEvent::Kind::Text, "Text1(1)", "typed", 0}});
  ASSERT_TRUE(other_script.wait([&] { return other_script.events.size() == 1; }));
  EXPECT_EQ(other_script.events[0], "typed");
  // Once the other document is idle, only the box holds a worker.
  for (int i = 0; i < 10000 && busy_workers() != 1; ++i) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(busy_workers(), 1);

  waiting->message_box_closed(page_->of_type("message_box")[0]["box"].get<int64_t>());
  waiting->cancel();
  other->cancel();
  ASSERT_TRUE(script_.wait([&] { return finished_count_ == 2; }));
  EXPECT_EQ(metrics_->open_documents, 0);
}

TEST_F(DocumentRunnerTest, EventsRunOneAtATimeOffThePagesThreadInOrder) {
  script_.on_show = [](pc::Site& site) { site.on_change(shown_text_box(1)); };
  auto runner = start();
  constexpr int kEvents = 50;
  for (int i = 1; i <= kEvents; ++i) {
    runner->post_event(
        {"doc-1", {lumara::UserEvent::Kind::Text, "Text1(1)", std::to_string(i), 0}});
    if (i == kEvents / 2) {
      // The document runs out of work and lets its worker go; the rest comes on another turn.
      ASSERT_TRUE(script_.wait([&] { return script_.events.size() == kEvents / 2; }));
    }
  }
  runner->post_event({"another-doc", {lumara::UserEvent::Kind::Text, "Text1(1)", "x", 0}});
  runner->post_event({"doc-1", {lumara::UserEvent::Kind::Text, "Text1(9)", "x", 0}});
  // Events run in order, so once this last one has run the two dropped ones were handled too.
  runner->post_event({"doc-1", {lumara::UserEvent::Kind::Text, "Text1(1)", "last", 0}});
  ASSERT_TRUE(script_.wait([&] { return script_.events.size() == kEvents + 1; }));
  ASSERT_TRUE(page_->wait([](auto&) { return true; }));
  EXPECT_FALSE(script_.overlapped);
  for (int i = 0; i < kEvents; ++i) {
    EXPECT_EQ(script_.events[i], std::to_string(i + 1));
  }
  for (std::thread::id id : script_.threads) {
    EXPECT_NE(id, std::this_thread::get_id());
  }
  runner->cancel();
  ASSERT_TRUE(wait_until_finished());
  EXPECT_EQ(metrics_->events, kEvents + 1);
  EXPECT_EQ(metrics_->events_dropped, 2);
  EXPECT_EQ(metrics_->open_documents, 0);
}

// A new client size reaches the document through its site, off the page's thread, in order with
// the events around it.
TEST_F(DocumentRunnerTest, ANewClientSizeReachesTheDocumentInOrderWithItsEvents) {
  script_.on_show = [](pc::Site& site) { site.on_change(shown_text_box(1)); };
  auto runner = start();
  runner->post_resize(19200, 13500);
  runner->post_event({"doc-1", {lumara::UserEvent::Kind::Text, "Text1(1)", "typed", 0}});
  runner->post_resize(24000, 18000);
  ASSERT_TRUE(script_.wait([&] { return script_.client_areas.size() == 2; }));
  EXPECT_EQ(script_.client_areas, (std::vector<std::string>{"19200x13500", "24000x18000"}));
  EXPECT_EQ(script_.events, std::vector<std::string>{"typed"});
  ASSERT_EQ(script_.threads.size(), 3u);
  for (std::thread::id id : script_.threads) {
    EXPECT_NE(id, std::this_thread::get_id());
  }
  runner->cancel();
  ASSERT_TRUE(wait_until_finished());
}

TEST_F(DocumentRunnerTest, AMessageBoxHoldsTheDocumentUntilThePageClosesIt) {
  // show blocks inside each box call. The page therefore sees a batch with the text box, the first
  // box, the second box after the first is closed, and finally a batch with the caption.
  script_.on_show = [](pc::Site& site) {
    site.on_change(shown_text_box(1));
    site.show_message_box("Form not found", "lumara");
    site.show_message_box("Error ", "lumara");
    site.on_change(caption(1, 1));
  };
  auto runner = start();
  ASSERT_TRUE(page_->wait([](auto& m) { return m.size() >= 2; }));  // the batch, then the box
  std::vector<nlohmann::json> boxes = page_->of_type("message_box");
  // Only one box may be out, since the document is still waiting inside the first call.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["text"], "Form not found");
  EXPECT_EQ(page_->of_type("batch").size(), 1u) << "the changes before the box come first";
  EXPECT_EQ(metrics_->open_message_boxes, 1);

  // An answer with an unknown number must not release the waiting call, or a stale reply could
  // close the wrong box.
  runner->message_box_closed(boxes[0]["box"].get<int64_t>() + 5);  // not a box it showed
  runner->message_box_closed(boxes[0]["box"].get<int64_t>());
  ASSERT_TRUE(page_->wait([](auto& m) {
    int n = 0;
    for (auto& x : m) {
      n += x["type"] == "message_box";
    }
    return n == 2;
  }));
  EXPECT_EQ(page_->of_type("message_box")[1]["text"], "Error ");
  runner->message_box_closed(page_->of_type("message_box")[1]["box"].get<int64_t>());
  // The caption set after both boxes arrives as a second batch, so the call went on to its end.
  ASSERT_TRUE(page_->wait([](auto& m) {
    int n = 0;
    for (auto& x : m) {
      n += x["type"] == "batch";
    }
    return n == 2;
  }));
  runner->cancel();
  ASSERT_TRUE(wait_until_finished());
}

TEST_F(DocumentRunnerTest, AClosedPageUnwindsTheWaitingCallAndReleasesTheDocument) {
  script_.on_show = [this](pc::Site& site) {
    site.show_message_box("Form not found", "lumara");
    // Reached only if the box call returns normally, which it must not do once the runner is
    // cancelled.
    script_.ran_after_box = true;
  };
  auto runner = start();
  ASSERT_TRUE(page_->wait([](auto& m) { return !m.empty(); }));
  // Queued while show is still waiting in the box. Cancelling must discard it, as the empty event
  // list below confirms.
  runner->post_event({"doc-1", {lumara::UserEvent::Kind::Click, "Command0", "", 0}});
  runner->cancel();
  ASSERT_TRUE(wait_until_finished());
  EXPECT_TRUE(script_.destroyed);
  EXPECT_FALSE(script_.ran_after_box);
  EXPECT_TRUE(script_.events.empty()) << "nothing else runs in a torn-down document";
  // The count of open boxes must go down on the unwinding path too, not just when the page
  // answers.
  EXPECT_EQ(metrics_->open_message_boxes, 0);
  EXPECT_EQ(metrics_->open_documents, 0);
}

// The page does not acknowledge anything here. At most eight captions of 500 characters fit into
// 4096 bytes, so 400 need at least 50 batches. After two the runner has to wait, and when 200 ms
// pass without an answer it closes the page and finishes by itself, without a cancel.
TEST_F(DocumentRunnerTest, APageThatTakesNoChangesIsClosedRatherThanBuffered) {
  script_.on_show = [](pc::Site& site) {
    // Captions of 400 controls: a batch keeps only the last caption of any one control.
    for (int i = 0; i < 400; ++i) {
      site.on_change(caption(i, 500));
    }
  };
  RunnerLimits limits;
  limits.batch_bytes = 4096;
  limits.batches_in_flight = 2;
  limits.back_pressure_wait = 200ms;
  auto runner = start(limits);
  ASSERT_TRUE(wait_until_finished());
  EXPECT_FALSE(page_->closed().empty());
  // Exactly the two batches allowed in flight were sent; the rest is not delivered after the page
  // is closed.
  EXPECT_EQ(page_->of_type("batch").size(), 2u);
  EXPECT_EQ(metrics_->pages_closed_for_back_pressure, 1);
}

// The same load and limits as above, but with a page that answers, so all 400 changes must arrive.
TEST_F(DocumentRunnerTest, APageThatKeepsUpGetsEveryChange) {
  constexpr int kChanges = 400;
  script_.on_show = [](pc::Site& site) {
    for (int i = 0; i < kChanges; ++i) {
      site.on_change(caption(i, 500));
    }
  };
  RunnerLimits limits;
  limits.batch_bytes = 4096;
  limits.batches_in_flight = 2;
  // Long enough that the gap between starting the runner and telling the page about it does not
  // count as a page that has stopped.
  limits.back_pressure_wait = 5s;
  // The page acknowledges each batch as it arrives.
  auto runner = std::shared_ptr<DocumentRunner>();
  page_->acknowledge_through(nullptr);
  runner = start(limits);
  page_->acknowledge_through(runner);
  // The runner may have sent batches 1 and 2 before the line above took effect, and nobody
  // answered those. With two in flight it cannot have gone further, so answering up to 2 sets it
  // moving again.
  runner->batch_acknowledged(2);  // the batches sent before the page was told whom to answer
  ASSERT_TRUE(page_->wait([](auto& m) {
    size_t n = 0;
    for (auto& x : m) {
      // Changes are counted instead of batches, because how many fit into one batch depends on the
      // length of the records.
      if (x["type"] == "batch") n += x["changes"].size();
    }
    return n == kChanges;
  }));
  EXPECT_TRUE(page_->closed().empty());
  // Drops the page's reference to the runner, so the two do not keep each other alive after the
  // test.
  page_->acknowledge_through(nullptr);
  runner->cancel();
  ASSERT_TRUE(wait_until_finished());
}

TEST_F(DocumentRunnerTest, ThePageIsToldWhileACallRunsButNotWhileABoxWaits) {
  script_.on_show = [](pc::Site& site) { site.show_message_box("Form not found", "lumara"); };
  auto runner = start();
  ASSERT_TRUE(page_->wait([](auto& m) { return !m.empty(); }));
  // Boxes are numbered from 1, so this answers the first one.
  runner->message_box_closed(1);
  // Waits for the fourth report before cancelling, so that the call ends normally and the sequence
  // is complete.
  ASSERT_TRUE(page_->wait_for_busy_reports(4));
  runner->cancel();
  ASSERT_TRUE(wait_until_finished());
  // Busy when show starts, idle while the box waits for the user, busy again once it is closed,
  // and idle when show returns.
  EXPECT_EQ(page_->busy(), (std::vector<bool>{true, false, true, false}));
}

// A page that comes back is drawn from the document's own tree, not from what the host kept of
// the changes it passed on.
// What a page that comes back to the document is sent; without_tree: the document cannot give
// its tree.
struct Comeback {
  std::vector<nlohmann::json> batches;
  size_t resumed = 0;  // "resumed" messages
  std::string closed;  // why the page was closed; empty while it is open
  bool finished = false;
};

class DocumentRunnerComebackTest : public DocumentRunnerTest {
 protected:
  Comeback come_back(bool without_tree) {
    script_.on_show = [](pc::Site& site) { site.on_change(shown_text_box(1)); };
    script_.tree = {shown_text_box(7)};
    script_.without_tree = without_tree;
    RunnerLimits limits;
    limits.reconnect_grace = 10s;
    auto runner = start(limits);
    auto has = [](const char* type) {
      return [type](const std::vector<nlohmann::json>& messages) {
        return std::any_of(messages.begin(), messages.end(),
                           [type](const nlohmann::json& m) { return m["type"] == type; });
      };
    };
    Comeback seen;
    if (!page_->wait(has("batch"))) {
      ADD_FAILURE() << "the first page got no batch";
      return seen;
    }
    runner->page_gone(page_.get(), true);
    auto back = std::make_shared<FakePage>();
    EXPECT_TRUE(runner->resume(back, back.get(), "http://127.0.0.1/form", "", 1));
    if (without_tree) {
      seen.finished = wait_until_finished();
    } else {
      EXPECT_TRUE(back->wait(has("resumed")));
      runner->cancel();
      seen.finished = wait_until_finished();
    }
    seen.batches = back->of_type("batch");
    seen.resumed = back->of_type("resumed").size();
    seen.closed = back->closed();
    return seen;
  }
};

// Drawn from the document's own tree, not from what the host kept of the changes it passed on.
TEST_F(DocumentRunnerComebackTest, IsDrawnFromTheDocumentsTree) {
  Comeback seen = come_back(false);
  std::vector<int> created;
  for (const nlohmann::json& batch : seen.batches) {
    for (const nlohmann::json& record : batch["changes"]) {
      created.push_back(record[1].get<int>());
    }
  }
  EXPECT_EQ(created, std::vector<int>{7});
  EXPECT_EQ(seen.resumed, 1u);
  EXPECT_TRUE(seen.finished);
}

// A document that cannot give its tree ends, and the page is closed (it then opens a new
// document) rather than told it resumed with an empty window.
TEST_F(DocumentRunnerComebackTest, WithoutTheDocumentsTreeThePageIsClosedAndTheDocumentEnds) {
  Comeback seen = come_back(true);
  EXPECT_TRUE(seen.finished);
  EXPECT_FALSE(seen.closed.empty());
  EXPECT_TRUE(seen.batches.empty());
  EXPECT_EQ(seen.resumed, 0u);
}

// A page that comes back is attached at once but taken up by the document only between two tasks.
// When it goes again before that, the document must not take up a page that is gone (nothing
// would end it then): a page that left ends it, one whose connection dropped is waited for anew.
struct PageGoneAgain {
  const char* name;
  bool may_return;
  int64_t expired;  // documents whose page did not come back in time
};

void PrintTo(const PageGoneAgain& c, std::ostream* out) {
  *out << c.name;
}

class PageGoneAgainTest : public DocumentRunnerTest,
                          public ::testing::WithParamInterface<PageGoneAgain> {};

TEST_P(PageGoneAgainTest, BeforeTheDocumentTookItUpLeavesNoDocumentBehind) {
  std::atomic<bool> in_event{false};
  std::atomic<bool> let_go{false};
  script_.on_show = [](pc::Site& site) { site.on_change(shown_text_box(1)); };
  script_.on_event = [&] {
    in_event = true;
    script_.changed.notify_all();
    script_.wait([&] { return let_go.load(); });
  };
  RunnerLimits limits;
  limits.reconnect_grace = 200ms;
  auto runner = start(limits);
  // The document's worker is busy with an event while its page drops, comes back and goes.
  runner->post_event({"doc-1", {lumara::UserEvent::Kind::Text, "Text1(1)", "typed", 0}});
  ASSERT_TRUE(script_.wait([&] { return in_event.load(); }));
  runner->page_gone(page_.get(), true);
  auto back = std::make_shared<FakePage>();
  ASSERT_TRUE(runner->resume(back, back.get(), "http://127.0.0.1/form", "", 0));
  runner->page_gone(back.get(), GetParam().may_return);
  back.reset();
  let_go = true;
  script_.changed.notify_all();

  ASSERT_TRUE(wait_until_finished());
  EXPECT_TRUE(script_.destroyed);
  EXPECT_EQ(metrics_->open_documents, 0);
  EXPECT_EQ(metrics_->documents_expired, GetParam().expired);
  // Once the worker let go of it, nothing holds the runner.
  std::weak_ptr<DocumentRunner> left = runner;
  runner.reset();
  for (int i = 0; i < 10000 && !left.expired(); ++i) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(left.expired());
}

INSTANTIATE_TEST_SUITE_P(Pages, PageGoneAgainTest,
                         ::testing::Values(PageGoneAgain{"Left", false, 0},
                                           PageGoneAgain{"Dropped", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host::web
