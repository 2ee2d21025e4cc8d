/*
 * Keeps the caption of labels, command buttons, check boxes and option buttons: the setter stores
 * and reports a new text, while restore puts one back without reporting it.
 */
#include "platform/forms/controls.h"

namespace platform::forms {

template <ControlClass C>
CaptionControl<C>::CaptionControl(std::string name, std::string caption)
    : Control(C, std::move(name)), caption_(std::move(caption)) {}

template <ControlClass C>
void CaptionControl<C>::set_caption(std::string v) {
  if (v == caption_) {
    return;
  }
  caption_ = std::move(v);
  // Passes the member because v has just been moved from.
  emit(Property::Caption, caption_);
}

template <ControlClass C>
PropertyList CaptionControl<C>::properties() const {
  return box_properties({{Property::Caption, caption_}});
}

template <ControlClass C>
void CaptionControl<C>::restore(Property p, PropertyValue v) {
  if (p == Property::Caption) {
    caption_ = std::move(std::get<std::string>(v));
    return;
  }
  Control::restore(p, std::move(v));
}

// The member templates are defined in this source file, so each class using them must be
// instantiated here to link.
template class CaptionControl<ControlClass::Label>;
template class CaptionControl<ControlClass::CommandButton>;
template class CaptionControl<ControlClass::CheckBox>;
template class CaptionControl<ControlClass::OptionButton>;

}  // namespace platform::forms
