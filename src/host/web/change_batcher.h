#pragma once
// Collects the change stream of one document into batches for its page. The document's
// thread flushes at the end of every call or event and before a message box; a batch that
// would pass the size limit is handed out first.
//
// The page draws a batch as a whole, so within one batch only the final state matters: a
// property set on a control created in the same batch goes into its creation, a property set
// twice keeps its last value, a control created in the batch and then moved into another
// container is created there (when nothing else touched either container's stacking in
// between), a container's whole stacking order replaces every stacking change of that container
// before it, a control moved to the front or back again keeps only its last move, and a move
// to the front of the control already in front is left out.
//
// Changes are kept typed and each is written once, when its batch closes; nothing is kept once
// a batch is handed out.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/change.h"

namespace host::web {

struct Batch {
  int64_t number = 0;
  std::string text;
};

class ChangeBatcher {
 public:
  explicit ChangeBatcher(size_t limit_bytes) : limit_(limit_bytes) {}

  // Adds a change. When it does not fit into the open batch, that batch is closed and
  // returned, saying that more follow (the change starts the next one). A single change larger
  // than the limit goes alone in its own batch.
  std::optional<Batch> add(const platform::forms::Change& change);

  // The open batch, closed, or nullopt when there is none.
  std::optional<Batch> flush();

  bool empty() const { return count_ == 0; }

 private:
  struct Entry {
    platform::forms::Change change;
    size_t bytes = 0;  // an upper bound of its written size
    bool dropped = false;
  };

  bool fold_set(const platform::forms::Change& change);
  bool fold_reparent(const platform::forms::Change& change);
  bool grow(Entry& entry, size_t old_bound, size_t new_bound);
  void note_stacking(int container, int front);
  void append(const platform::forms::Change& change, size_t bytes);
  void drop(size_t index);
  // more: the batch is closed because the next change does not fit.
  Batch close_batch(bool more);

  size_t limit_;
  int64_t next_batch_ = 1;
  std::vector<Entry> entries_;
  size_t bytes_ = 0;
  size_t count_ = 0;
  std::map<int, size_t> created_;                                    // id -> its Create entry
  std::map<std::pair<int, platform::forms::Property>, size_t> set_;  // (id, property) -> Set
  std::map<int, std::vector<size_t>> stacking_;  // container (0: document) -> its ZOrder entries
  std::map<std::pair<int, int>, size_t> moved_;  // (container, control) -> its move
  // Per container: the entry that last changed its stacking, and the control then in front
  // (0 when not known).
  std::map<int, std::pair<size_t, int>> last_stacking_;
};

}  // namespace host::web
