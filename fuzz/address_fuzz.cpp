// The start-up handler's reading of an arbitrary document address: the query text, the launch
// string, its seven items and the two numbers. Nothing may fail but the 16-bit Overflow of
// the item utilities, and each piece must come from the one before it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lumara/shell/launch_address.h"
#include "lumara/shell/launch_number.h"
#include "lumara/shell/tessaly_object.h"

namespace {

namespace pc = platform::component;

bool ends_with(const std::string& whole, const std::string& part) {
  return whole.size() >= part.size() &&
         whole.compare(whole.size() - part.size(), part.size(), part) == 0;
}

lumara::TessalyObject& object() {
  static lumara::TessalyObject* o = lumara::create_tessaly_object();
  return *o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string address(reinterpret_cast<const char*>(data), size);
  std::string query = lumara::query_text(address);
  if (!ends_with(address, query)) __builtin_trap();
  if (query.empty()) return 0;
  std::string launch = lumara::launch_string(query);
  if (!ends_with(query, launch)) __builtin_trap();

  std::string separator = "|";
  int16_t count = 0;
  pc::HResult hr = object().ItemCount(launch, separator, count);
  if (hr == pc::runtime_error_result(6)) return 0;
  if (hr != pc::kOk) __builtin_trap();
  if (count != 7) return 0;
  std::string items[7];
  for (int16_t k = 1; k <= 7; ++k) {
    int16_t start = k, stop = k;
    if (object().item(launch, start, stop, separator, items[k - 1]) != pc::kOk) __builtin_trap();
    if (items[k - 1].find('|') != std::string::npos) __builtin_trap();
  }
  lumara::launch_number(items[0]);
  lumara::launch_number(items[1]);
  return 0;
}
