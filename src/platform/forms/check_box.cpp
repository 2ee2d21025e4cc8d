/*
 * Adds a three-state value to the captioned control, checking its range before storing and
 * reporting it.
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
  return box_properties({{Property::Caption, caption()}, {Property::Value, int32_t{value_}}});
}

std::unique_ptr<Control> CheckBox::clone() const {
  auto c = std::make_unique<CheckBox>(name(), caption());
  copy_base_to(*c);
  // clone must set this itself, because copy_base_to carries only what Control holds.
  c->value_ = value_;
  return c;
}

}  // namespace platform::forms
