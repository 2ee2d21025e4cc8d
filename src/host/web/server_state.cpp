#include "host/web/server_state.h"

#include <algorithm>

#include "host/web/document_runner.h"

namespace host::web {

void ServerState::remember(const std::shared_ptr<DocumentRunner>& runner) {
  std::lock_guard lock(runners_mutex_);
  runners_.erase(std::remove_if(runners_.begin(), runners_.end(),
                                [](const auto& weak) { return weak.expired(); }),
                 runners_.end());
  runners_.push_back(runner);
}

void ServerState::cancel_all() {
  std::lock_guard lock(runners_mutex_);
  for (auto& weak : runners_) {
    if (auto runner = weak.lock()) runner->cancel();
  }
}

}  // namespace host::web
