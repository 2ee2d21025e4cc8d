// The thumbnails kept in memory: a byte budget with the least recently used going first, a
// bound on drawings at once, and nothing kept from a drawing that failed.

#include "host/catalog/thumbnail_cache.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

namespace host::catalog {
namespace {

// Builds a drawing function that returns fixed bytes and, when given a counter, adds one each time
// it really runs. The count is how the tests tell a kept picture from one drawn again. The counter
// is held by pointer, so it must outlive the function.
std::function<std::string()> picture(std::string bytes, int* drawn = nullptr) {
  return [bytes = std::move(bytes), drawn] {
    if (drawn) {
      ++*drawn;
    }
    return bytes;
  };
}

TEST(ThumbnailCache, KeepsWithinItsBudgetDroppingTheLeastRecentlyUsed) {
  ThumbnailCache cache(10, 2);
  int drawn = 0;
  cache.get("a", picture("aaaa", &drawn));
  cache.get("b", picture("bbbb", &drawn));
  cache.get("a", picture("aaaa", &drawn));  // a is now the most recent
  // The budget is 10 bytes and three pictures of 4 make 12. The second get of a left b as the
  // oldest, and dropping its 4 bytes brings the total to 8.
  cache.get("c", picture("cccc", &drawn));  // 12 bytes: b goes
  EXPECT_EQ(drawn, 3);
  EXPECT_EQ(cache.bytes(), 8u);
  cache.get("a", picture("aaaa", &drawn));
  cache.get("c", picture("cccc", &drawn));
  EXPECT_EQ(drawn, 3) << "a and c are still kept";
  cache.get("b", picture("bbbb", &drawn));
  EXPECT_EQ(drawn, 4) << "b was drawn again";
  EXPECT_LE(cache.bytes(), 10u);

  ThumbnailCache::Result huge = cache.get("huge", picture(std::string(50, 'x')));
  EXPECT_EQ(huge.png->size(), 50u) << "an image beyond the budget is answered, not kept";
  EXPECT_LE(cache.bytes(), 10u);
}

TEST(ThumbnailCache, AFailedDrawingIsNotKept) {
  ThumbnailCache cache(100, 1);
  // With a bound of 1, a slot still held after the throw would make the next get Busy.
  EXPECT_THROW(cache.get("a", []() -> std::string { throw std::runtime_error("no browser"); }),
               std::runtime_error);
  int drawn = 0;
  ThumbnailCache::Result again = cache.get("a", picture("png", &drawn));
  EXPECT_EQ(again.outcome, ThumbnailCache::Outcome::Ready) << "the failure freed its slot";
  EXPECT_EQ(drawn, 1);
}

TEST(ThumbnailCache, BeyondTheDrawingBoundARequestIsBusyAtOnce) {
  ThumbnailCache cache(100, 1);
  std::mutex mutex;
  std::condition_variable changed;
  bool drawing = false, release = false;
  // The thread takes the one drawing slot and keeps it, because its drawing function waits for
  // release.
  std::thread first([&] {
    cache.get("a", [&] {
      std::unique_lock lock(mutex);
      drawing = true;
      changed.notify_all();
      changed.wait(lock, [&] { return release; });
      return std::string("aaaa");
    });
  });
  {
    // Without this wait b could ask before a has started drawing, and would find the slot free.
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return drawing; });
  }
  // Release is set after this call, so a get that waited for the slot would hang the test.
  EXPECT_EQ(cache.get("b", picture("bbbb")).outcome, ThumbnailCache::Outcome::Busy);
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  first.join();
  EXPECT_EQ(cache.get("b", picture("bbbb")).outcome, ThumbnailCache::Outcome::Ready);
  // The bytes "other" would come back here if the blocked drawing had not been kept.
  EXPECT_EQ(*cache.get("a", picture("other")).png, "aaaa");
}

}  // namespace
}  // namespace host::catalog
