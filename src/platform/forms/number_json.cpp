/*
 * Turns a float into a JSON integer, a double or, for NaN and infinities, null.
 */
#include "platform/forms/number_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace platform::forms {

nlohmann::json number_json(float v) {
  if (!std::isfinite(v)) return nullptr;
  if (v == std::trunc(v) && std::fabs(v) < 9.0e15f) return static_cast<int64_t>(v);
  char buf[32];
  auto written = std::to_chars(buf, buf + sizeof buf, v);
  // Parsing the float's shortest text as a double gives 0.1 for 0.1f.
  double shortest = v;
  std::from_chars(buf, written.ptr, shortest);
  return shortest;
}

}  // namespace platform::forms
