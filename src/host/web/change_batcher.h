#pragma once
// Collects the change stream of one document into batches for its page. The document's
// thread flushes at the end of every call or event and before a message box; a batch that
// would pass the size limit is handed out first.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/forms/change.h"

namespace host::web {

class ChangeBatcher {
 public:
  explicit ChangeBatcher(size_t limit_bytes) : limit_(limit_bytes) {}

  // Adds a change. When it does not fit into the open batch, that batch is closed and
  // returned (the change starts the next one). A single change larger than the limit goes
  // alone in its own batch.
  std::optional<std::string> add(const platform::forms::Change& change);

  // The open batch, closed, or nullopt when there is none.
  std::optional<std::string> flush();

  bool empty() const { return count_ == 0; }

 private:
  std::string close_batch();

  size_t limit_;
  int64_t next_batch_ = 1;
  std::string changes_;  // the serialised changes of the open batch, comma separated
  size_t count_ = 0;
};

// The batch number of a closed batch (written first, so the host can read it back cheaply).
int64_t batch_number_of(const std::string& batch);

}  // namespace host::web
