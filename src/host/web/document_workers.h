#pragma once
// The threads documents run on. A document has work now and then (its start, an event, a call,
// its end) and waits for its page in between; rather than a thread each, a document with work is
// handed to a worker, which runs that document's work until it has none and then takes the next.
// A document that waits inside its work (a message box, a page slow to take its changes, the
// database) keeps its worker; no document with work waits for another's: when no worker is free
// a new one starts. Work goes to the worker that became free last (its caches are the warmest). A
// worker with nothing to do ends, except for a few kept for the next work.
//
// Busy workers are named "lumara-doc", waiting ones "lumara-idle" (as ps and /proc show them).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace host::web {

class DocumentWorkers {
 public:
  using Job = std::function<void()>;

  explicit DocumentWorkers(size_t kept_idle) : kept_idle_(kept_idle) {}
  DocumentWorkers(const DocumentWorkers&) = delete;
  DocumentWorkers& operator=(const DocumentWorkers&) = delete;

  // Runs job on a free worker, or on a new one. False (and the job is dropped) when no worker
  // runs and none can start; when workers run but none is free and none can start, the job
  // waits for the first to become free.
  bool submit(Job job);

  // The workers all documents of the process share. They are never taken down: a worker may
  // still be ending when the process does.
  static DocumentWorkers& shared();

 private:
  // A waiting worker: the job handed to it.
  struct Waiting {
    std::condition_variable wake;
    Job job;
  };

  bool start_worker(Job first);
  void work(Job job);

  const size_t kept_idle_;
  std::mutex mutex_;
  std::vector<Waiting*> idle_;  // the one that became free last at the back
  std::deque<Job> jobs_;        // for when no worker is free and none can start
  size_t workers_ = 0;
};

}  // namespace host::web
