#include "host/web/document_id.h"

#include <array>
#include <random>

#include <fmt/format.h>

namespace host::web {

std::string new_document_id() {
  thread_local std::random_device source;  // /dev/urandom (or the CPU's generator) on Linux
  std::string id;
  for (int i = 0; i < 4; ++i) {
    id += fmt::format("{:08x}", source());
  }
  return id;
}

}  // namespace host::web
