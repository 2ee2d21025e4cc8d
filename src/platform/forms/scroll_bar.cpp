#include <algorithm>

#include "platform/forms/controls.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

ScrollBar::ScrollBar(ControlClass cls, std::string name) : Control(cls, std::move(name)) {}

void ScrollBar::set_value(int16_t v) {
  // The maximum may be negative: a max_ of -10 allows -10 to 0.
  require_range(v, std::min<int16_t>(0, max_), std::max<int16_t>(0, max_));
  if (v == value_) {
    return;
  }
  // Stored before the handler runs, so the handler reads the new value.
  value_ = v;
  emit(Property::Value, int32_t{v});
  if (on_change) {
    on_change();
  }
}

void ScrollBar::set_max(int16_t v) {
  if (v == max_) {
    return;
  }
  max_ = v;
  emit(Property::Max, int32_t{v});
  // Pulls the value into the new range. With value 80, lowering the maximum from 100 to 50 calls
  // set_value(50), which also runs on_change.
  int16_t kept =
      std::clamp<int16_t>(value_, std::min<int16_t>(0, max_), std::max<int16_t>(0, max_));
  if (kept != value_) {
    set_value(kept);
  }
}

// Takes 32 bits so that 40000 is refused here instead of being narrowed first.
void ScrollBar::set_small_change(int32_t v) {
  require_range(v, 1, 32767);
  if (v == small_change_) {
    return;
  }
  small_change_ = static_cast<int16_t>(v);
  emit(Property::SmallChange, v);
}

void ScrollBar::set_large_change(int32_t v) {
  require_range(v, 1, 32767);
  if (v == large_change_) {
    return;
  }
  large_change_ = static_cast<int16_t>(v);
  emit(Property::LargeChange, v);
}

PropertyList ScrollBar::properties() const {
  return box_properties({{Property::Value, int32_t{value_}},
                         {Property::Max, int32_t{max_}},
                         {Property::SmallChange, int32_t{small_change_}},
                         {Property::LargeChange, int32_t{large_change_}}});
}

void ScrollBar::restore(Property p, PropertyValue v) {
  auto whole = [&v] { return static_cast<int16_t>(std::get<int32_t>(v)); };
  switch (p) {
    case Property::Value:
      value_ = whole();
      return;
    case Property::Max:
      max_ = whole();
      return;
    case Property::SmallChange:
      small_change_ = whole();
      return;
    case Property::LargeChange:
      large_change_ = whole();
      return;
    default:
      Control::restore(p, std::move(v));
  }
}

// The cast requires other to be a ScrollBar; load_element passes element 0 of the same array.
void ScrollBar::copy_handlers_from(const Control& other) {
  on_change = static_cast<const ScrollBar&>(other).on_change;
}

}  // namespace platform::forms
