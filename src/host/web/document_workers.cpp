#include "host/web/document_workers.h"

#include <pthread.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace host::web {

namespace {

// A worker runs a document and the database driver's calls, neither of which recurses deeply; a
// small stack keeps many documents waiting in boxes from reserving gigabytes. The sanitizers'
// larger frames get more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kWorkerStackBytes = size_t{8} << 20;
#else
constexpr size_t kWorkerStackBytes = size_t{512} << 10;
#endif

// Pages working at once on every core find a worker without a thread starting (a new thread
// also starts with the allocator's per-thread cache empty); each waiting worker keeps that cache
// of freed memory, some tens of KiB, whatever the number of documents.
size_t kept_idle() {
  return std::max<size_t>(8, size_t{2} * std::thread::hardware_concurrency());
}

void name_this_thread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

}  // namespace

DocumentWorkers& DocumentWorkers::shared() {
  static auto* workers = new DocumentWorkers(kept_idle());
  return *workers;
}

bool DocumentWorkers::submit(Job job) {
  std::lock_guard lock(mutex_);
  if (!idle_.empty()) {
    Waiting* worker = idle_.back();
    idle_.pop_back();
    worker->job = std::move(job);
    worker->wake.notify_one();
    return true;
  }
  if (start_worker(job)) {
    return true;
  }
  if (workers_ == 0) {
    return false;
  }
  jobs_.push_back(std::move(job));
  return true;
}

// With mutex_ held.
bool DocumentWorkers::start_worker(Job first) {
  struct Start {
    DocumentWorkers* workers;
    Job job;
  };
  auto* start = new Start{this, std::move(first)};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kWorkerStackBytes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  int error = pthread_create(
      &thread, &attributes,
      [](void* arg) -> void* {
        std::unique_ptr<Start> start(static_cast<Start*>(arg));
        start->workers->work(std::move(start->job));
        return nullptr;
      },
      start);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    delete start;
    return false;
  }
  ++workers_;
  return true;
}

void DocumentWorkers::work(Job job) {
  Waiting waiting;
  for (;;) {
    name_this_thread("lumara-doc");
    job();
    job = nullptr;  // what the job held goes before the worker waits
    name_this_thread("lumara-idle");
    std::unique_lock lock(mutex_);
    if (!jobs_.empty()) {
      job = std::move(jobs_.front());
      jobs_.pop_front();
      continue;
    }
    if (idle_.size() >= kept_idle_) {
      --workers_;
      return;
    }
    idle_.push_back(&waiting);
    waiting.wake.wait(lock, [&] { return waiting.job != nullptr; });
    job = std::move(waiting.job);
    waiting.job = nullptr;
  }
}

}  // namespace host::web
