// A shared library that leaves a mark when anything loads it: the file named by
// LUMARA_CANARY_MARK grows by one line. Tests hand its path to hostile inputs (as an SQLite
// extension, a driver, a DSN's driver) and check that the mark never appears.

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void leave_mark() {
  const char* path = std::getenv("LUMARA_CANARY_MARK");
  if (path == nullptr || *path == '\0') {
    return;
  }
  if (std::FILE* mark = std::fopen(path, "a")) {
    std::fputs("loaded\n", mark);
    std::fclose(mark);
  }
}

}  // namespace
