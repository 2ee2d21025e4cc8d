/*
 * Looks up, loads and unloads the elements of a control array by index. The map holds plain
 * pointers, while the form creates and destroys the controls.
 */
#include "platform/forms/control_array.h"

#include "platform/forms/form.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

Control& ControlArrayBase::element(int16_t i) const {
  auto it = elements_.find(i);
  if (it == elements_.end()) {
    runtime::raise_element_missing();
  }
  return *it->second;
}

Control& ControlArrayBase::load(int16_t i) {
  return form_->load_element(*this, i);
}

void ControlArrayBase::unload(int16_t i) {
  auto it = elements_.find(i);
  if (it == elements_.end()) {
    runtime::raise_element_missing();
  }
  if (i == 0) {
    runtime::raise(kCannotUnloadDesignTime, "Can't unload controls created at design time");
  }
  // Destroying comes first, so if the form raises, the element stays in the map.
  form_->destroy(*it->second);
  elements_.erase(it);
}

void ControlArrayBase::take_snapshot() {
  const Control& element0 = element(0);
  snapshot_ = element0.clone();
  // Kept apart from the snapshot because copy_base_to does not copy the container.
  design_container_ = element0.container();
}

}  // namespace platform::forms
