/*
 * Converts typed property values to JSON. properties_json walks a list and passes each value to
 * property_json, which picks the conversion by the type held and sends the float values through
 * number_json.
 */
#include "host/shared/property_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace host::shared {

using nlohmann::json;
namespace forms = platform::forms;

json number_json(float v) {
  // JSON has no notation for infinity or NaN, so they become null.
  if (!std::isfinite(v)) {
    return nullptr;
  }
  // The size limit keeps the cast well inside the range of int64_t.
  if (v == std::trunc(v) && std::fabs(v) < 9.0e15f) {
    return static_cast<int64_t>(v);
  }
  char buf[32];
  // Goes through text because widening the float directly would show its rounding error: 0.3f
  // prints as "0.3" and is read back as the double 0.3, not 0.30000001192092896.
  auto written = std::to_chars(buf, buf + sizeof buf, v);
  double shortest = v;
  std::from_chars(buf, written.ptr, shortest);
  return shortest;
}

json property_json(const forms::PropertyValue& value) {
  struct Visit {
    json operator()(bool v) const { return v; }
    json operator()(int32_t v) const { return v; }
    json operator()(float v) const { return number_json(v); }
    json operator()(const std::string& v) const { return v; }
    json operator()(const std::vector<std::string>& v) const { return v; }
    json operator()(const std::vector<forms::GridColumn>& columns) const {
      json all = json::array();
      for (const forms::GridColumn& c : columns) {
        all.push_back(
            {{"Caption", c.caption}, {"Width", number_json(c.width)}, {"Alignment", c.alignment}});
      }
      return all;
    }
  };
  return std::visit(Visit{}, value);
}

json properties_json(const forms::PropertyList& properties) {
  json out = json::object();
  for (const forms::PropertySetting& s : properties.settings()) {
    // If a property occurs twice in the list, the later value wins.
    out[std::string(forms::property_name(s.property))] = property_json(s.value);
  }
  return out;
}

}  // namespace host::shared
