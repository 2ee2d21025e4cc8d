/*
 * Keeps at most one option button selected per container when one is set through set_value. With A
 * selected, setting B emits B true and then A false; clearing a button leaves the rest alone, so a
 * group may have none selected.
 */
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace platform::forms {

void OptionButton::set_value(bool v) {
  if (v == value_) {
    return;
  }
  value_ = v;
  emit(Property::Value, v);
  if (!v || form() == nullptr) {
    return;
  }
  // The option buttons of one container form one group: selecting one clears the others.
  for (Control* c : form()->controls()) {
    if (c == this || c->cls() != ControlClass::OptionButton || c->container() != container()) {
      continue;
    }
    auto& other = static_cast<OptionButton&>(*c);
    if (!other.value_) {
      continue;
    }
    other.value_ = false;
    other.emit(Property::Value, false);
  }
}

PropertyList OptionButton::properties() const {
  return box_properties({{Property::Caption, caption()}, {Property::Value, value_}});
}

// Writes the value without a change and without clearing the rest of the group.
void OptionButton::restore(Property p, PropertyValue v) {
  if (p == Property::Value) {
    value_ = std::get<bool>(v);
    return;
  }
  CaptionControl::restore(p, std::move(v));
}

}  // namespace platform::forms
