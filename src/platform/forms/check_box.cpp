/*
 * Adds a check state of 0 to 2 to the inherited caption; set_value refuses anything else before it
 * compares or stores.
 */
#include "platform/forms/controls.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

void CheckBox::set_value(int v) {
  require_range(v, 0, 2);
  if (v == value_) {
    return;
  }
  value_ = v;
  emit(Property::Value, v);
}

PropertyList CheckBox::properties() const {
  // Caption is listed again because this calls box_properties directly, bypassing CaptionControl's
  // own list.
  return box_properties({{Property::Caption, caption()}, {Property::Value, int32_t{value_}}});
}

void CheckBox::restore(Property p, PropertyValue v) {
  if (p == Property::Value) {
    value_ = std::get<int32_t>(v);
    return;
  }
  CaptionControl::restore(p, std::move(v));
}

}  // namespace platform::forms
