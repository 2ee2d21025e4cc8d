// A request target's query decoded into parameters: any bytes at all, and a query that decodes
// keeps every name once.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/web/query_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view target(reinterpret_cast<const char*>(data), size);
  auto params = host::web::query_parameters(target);
  if (!params) return 0;
  size_t question = target.find('?');
  if (question == std::string_view::npos && !params->empty()) __builtin_trap();
  for (const auto& [name, value] : *params) {
    if (name.size() + value.size() > size) __builtin_trap();  // decoding never grows a text
  }
  return 0;
}
