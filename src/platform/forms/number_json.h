#pragma once
// Geometry as JSON: a whole value is written as an integer (1575, not 1575.0), any other as
// the shortest decimal that reads back as the same single-precision value (0.1, not
// 0.100000001490116).

#include <nlohmann/json.hpp>

namespace platform::forms {

nlohmann::json number_json(float v);

}  // namespace platform::forms
