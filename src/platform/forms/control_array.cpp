/*
 * Finds, adds and removes array elements by index; element 0 stays outside the sorted list, and
 * the form creates and destroys the controls.
 */
#include "platform/forms/control_array.h"

#include <algorithm>

#include "platform/forms/form.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

std::vector<ControlArrayBase::Element>::const_iterator ControlArrayBase::lower_bound(
    int16_t i) const {
  // An index above the last one, usual when loading in rising order, skips the search.
  if (!elements_.empty() && elements_.back().first < i) {
    return elements_.end();
  }
  return std::lower_bound(elements_.begin(), elements_.end(), i,
                          [](const Element& e, int16_t index) { return e.first < index; });
}

Control* ControlArrayBase::lookup(int16_t i) const {
  if (i == 0) {
    return element0_;
  }
  auto it = lower_bound(i);
  // The search may stop at a higher index: with 1 and 5 loaded, 3 lands on 5 and gives nullptr.
  return it != elements_.end() && it->first == i ? it->second : nullptr;
}

void ControlArrayBase::insert(int16_t i, Control* element) {
  elements_.insert(lower_bound(i), {i, element});
}

Control& ControlArrayBase::element(int16_t i) const {
  Control* c = lookup(i);
  if (c == nullptr) {
    runtime::raise_element_missing();
  }
  return *c;
}

Control& ControlArrayBase::load(int16_t i) {
  return form().load_element(*this, i);
}

void ControlArrayBase::unload(int16_t i) {
  if (i == 0) {
    runtime::raise(kCannotUnloadDesignTime, "Can't unload controls created at design time");
  }
  auto it = lower_bound(i);
  if (it == elements_.end() || it->first != i) {
    runtime::raise_element_missing();
  }
  form().destroy(*it->second);
  // Erased only after destroy returns, so a refused unload keeps its entry; the position is
  // searched again rather than held across that call.
  elements_.erase(lower_bound(i));
}

}  // namespace platform::forms
