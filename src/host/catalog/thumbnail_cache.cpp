/*
 * Serves images by key and draws the missing ones on the calling thread. The mutex guards the
 * entries, the byte count and the number of running drawings, but is released while an image is
 * drawn, so hits are answered meanwhile. The list holds the keys by last use, and each entry
 * points to its place there, so the two must change together.
 */
#include "host/catalog/thumbnail_cache.h"

namespace host::catalog {

ThumbnailCache::ThumbnailCache(size_t max_bytes, int max_drawing)
    : max_bytes_(max_bytes), max_drawing_(max_drawing) {}

size_t ThumbnailCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

ThumbnailCache::Result ThumbnailCache::get(const std::string& key,
                                           const std::function<std::string()>& draw) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(key); it != entries_.end()) {
      // splice moves the node without invalidating the iterator the entry holds.
      recently_used_.splice(recently_used_.begin(), recently_used_, it->second.used);
      return {Outcome::Ready, it->second.png};
    }
    // With max_drawing 2, a third miss during two drawings is Busy. Hits have already returned
    // above.
    if (drawing_ >= max_drawing_) {
      return {Outcome::Busy, nullptr};
    }
    ++drawing_;
  }
  std::shared_ptr<const std::string> png;
  try {
    png = std::make_shared<const std::string>(draw());
  } catch (...) {
    std::lock_guard lock(mutex_);
    // A failed drawing must give its slot back, or after enough failures each miss would be Busy.
    --drawing_;
    throw;
  }
  std::lock_guard lock(mutex_);
  --drawing_;
  keep(key, png);
  return {Outcome::Ready, png};
}

void ThumbnailCache::keep(const std::string& key, std::shared_ptr<const std::string> png) {
  // An image above the whole budget is still returned by get() but not kept, since it would push
  // out every other entry. The key may already be there when two callers missed it and both drew
  // it.
  if (png->size() > max_bytes_ || entries_.contains(key)) {
    return;
  }
  recently_used_.push_front(key);
  bytes_ += png->size();
  entries_.emplace(key, Entry{std::move(png), recently_used_.begin()});
  // The new entry is at the front and fits by itself, so it survives. With a budget of 100, an old
  // 60 and a new 50 make 110; the 60 goes and 50 remain.
  while (bytes_ > max_bytes_ && !recently_used_.empty()) {
    auto oldest = entries_.find(recently_used_.back());
    bytes_ -= oldest->second.png->size();
    entries_.erase(oldest);
    recently_used_.pop_back();
  }
}

}  // namespace host::catalog
