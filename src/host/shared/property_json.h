#pragma once
// Typed property values as the dump writes them: geometry as a JSON number (a whole value without
// a fraction: 1575, not 1575.0; any other as the shortest decimal that reads back as the same
// single-precision value: 0.1, not 0.100000001490116), flags as true/false, tab captions and
// directory entries as arrays of texts, grid columns as [{"Caption","Width","Alignment"}].

#include <nlohmann/json.hpp>

#include "platform/forms/property.h"

namespace host::shared {

nlohmann::json number_json(float v);
nlohmann::json property_json(const platform::forms::PropertyValue& value);
// {"Left": ..., "Top": ..., ...}
nlohmann::json properties_json(const platform::forms::PropertyList& properties);

}  // namespace host::shared
