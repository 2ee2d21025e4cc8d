#pragma once
// Collects the change stream of one document into batches for its page. The document's
// thread flushes at the end of every call or event and before a message box; a batch that
// would pass the size limit is handed out first.
//
// The page draws a batch as a whole, so within one batch only the final state matters: a
// property set on a control created in the same batch goes into its creation, a property set
// twice keeps its last value, a container's whole stacking order replaces every stacking
// change of that container before it, and a control moved to the front or back again keeps
// only its last move (the final order depends on nothing else).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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
  struct Entry {
    nlohmann::json change;
    size_t bytes = 0;  // an upper bound of its serialised size
    bool dropped = false;
  };

  bool fold(const platform::forms::Change& change, const nlohmann::json& value_json);
  void append(nlohmann::json change, size_t bytes);
  void drop(size_t index);
  std::string close_batch();

  size_t limit_;
  int64_t next_batch_ = 1;
  std::vector<Entry> entries_;
  size_t bytes_ = 0;
  size_t count_ = 0;
  std::map<int, size_t> created_;                      // control id -> its Create entry
  std::map<std::pair<int, std::string>, size_t> set_;  // (id, property) -> its Set entry
  std::map<int, std::vector<size_t>> stacking_;        // container id (0: document) -> entries
  std::map<std::pair<int, int>, size_t> moved_;        // (container, control) -> its move
};

// The batch number of a closed batch (written first, so the host can read it back cheaply).
int64_t batch_number_of(const std::string& batch);

}  // namespace host::web
