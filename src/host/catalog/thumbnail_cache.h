#pragma once
// Drawn thumbnails kept in memory up to a byte budget (the least recently used go first), and
// a bound on how many are drawn at once: a request beyond it is told "busy" at once instead of
// holding a server thread.

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace host::catalog {

class ThumbnailCache {
 public:
  ThumbnailCache(size_t max_bytes, int max_drawing);

  enum class Outcome { Ready, Busy };
  struct Result {
    Outcome outcome = Outcome::Busy;
    std::shared_ptr<const std::string> png;
  };
  // The image for key: from the cache, else drawn by draw() (whose exception passes through
  // and leaves nothing cached), unless max_drawing drawings are running already.
  Result get(const std::string& key, const std::function<std::string()>& draw);

  size_t bytes() const;

 private:
  void keep(const std::string& key, std::shared_ptr<const std::string> png);

  struct Entry {
    std::shared_ptr<const std::string> png;
    std::list<std::string>::iterator used;
  };
  size_t max_bytes_;
  int max_drawing_;
  mutable std::mutex mutex_;
  int drawing_ = 0;
  size_t bytes_ = 0;
  std::list<std::string> recently_used_;  // front: the most recent
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace host::catalog
