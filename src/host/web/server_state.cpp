/*
 * Registers running documents and open pages as weak pointers under one mutex, so being listed
 * keeps none of them alive. Dead entries are swept when the next one of their kind is remembered.
 */
#include "host/web/server_state.h"

#include <algorithm>

#include "host/web/document_runner.h"
#include "host/web/page_session.h"

namespace host::web {

void ServerState::remember(const std::string& id, const std::shared_ptr<DocumentRunner>& runner) {
  std::lock_guard lock(runners_mutex_);
  std::erase_if(runners_, [](const auto& entry) { return entry.second.expired(); });
  runners_[id] = runner;
}

std::shared_ptr<DocumentRunner> ServerState::find(const std::string& id) {
  std::lock_guard lock(runners_mutex_);
  auto it = runners_.find(id);
  // A runner that has ended but is not yet swept gives null, just like an unknown id.
  return it == runners_.end() ? nullptr : it->second.lock();
}

void ServerState::cancel_all() {
  std::lock_guard lock(runners_mutex_);
  for (auto& [id, weak] : runners_) {
    if (auto runner = weak.lock()) {
      // The mutex is held here, so cancel() must not call back into this registry on the same
      // thread.
      runner->cancel();
    }
  }
}

void ServerState::remember(const std::shared_ptr<PageSession>& page) {
  std::lock_guard lock(runners_mutex_);
  std::erase_if(pages_, [](const auto& weak) { return weak.expired(); });
  pages_.push_back(page);
}

void ServerState::close_all_pages() {
  // Strong pointers are collected first and going_away() is called after the mutex is released, so
  // a closing page may use the registry.
  std::vector<std::shared_ptr<PageSession>> pages;
  {
    std::lock_guard lock(runners_mutex_);
    for (auto& weak : pages_) {
      if (auto page = weak.lock()) {
        pages.push_back(std::move(page));
      }
    }
  }
  for (auto& page : pages) {
    page->going_away();
  }
}

}  // namespace host::web
