#pragma once
// A change and a control's properties as JSON, for tests that state what the change stream
// carries in the words of the property names: {"op","id","name","index","cls","container",
// "props"}, {"op","id","prop","value"}, {"op","id","container"}, {"op","container","order"} or
// {"op","container","id","position"}, {"op","id"}, {"op","text","title"}. A whole geometry value
// is a JSON integer.

#include <nlohmann/json.hpp>

#include "platform/forms/change.h"

namespace platform::forms::testing {

nlohmann::json value_json(const PropertyValue& value);
nlohmann::json props_json(const PropertyList& props);
nlohmann::json change_json(const Change& change);

}  // namespace platform::forms::testing
