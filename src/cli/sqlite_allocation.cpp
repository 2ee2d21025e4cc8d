#include "cli/sqlite_allocation.h"

#include <dlfcn.h>

namespace lumara::cli {

namespace {

// From sqlite3.h: the configuration verb, and the answer of a call that succeeded.
constexpr int kConfigMemoryStatistics = 9;  // SQLITE_CONFIG_MEMSTATUS
constexpr int kOk = 0;                      // SQLITE_OK

}  // namespace

bool turn_off_sqlite_memory_statistics() {
  // Kept loaded for the life of the process: the driver's own dependency resolves to it.
  void* library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) {
    return false;
  }
  using Config = int (*)(int, ...);
  auto config = reinterpret_cast<Config>(dlsym(library, "sqlite3_config"));
  return config != nullptr && config(kConfigMemoryStatistics, 0) == kOk;
}

}  // namespace lumara::cli
