#include "platform/component/module_lifetime.h"

#include <atomic>

namespace platform::component {

namespace {
std::atomic<int32_t> objects{0};
std::atomic<int32_t> locks{0};
}  // namespace

void count_object_created() {
  ++objects;
}
void count_object_destroyed() {
  --objects;
}

void count_server_lock(bool lock) {
  if (lock) {
    ++locks;
    return;
  }
  // An unlock without a lock is ignored rather than letting the count go negative.
  int32_t current = locks.load();
  while (current > 0 && !locks.compare_exchange_weak(current, current - 1)) {
  }
}

int32_t live_objects() {
  return objects.load();
}
int32_t server_locks() {
  return locks.load();
}
bool module_can_unload() {
  return objects.load() == 0 && locks.load() == 0;
}

}  // namespace platform::component
