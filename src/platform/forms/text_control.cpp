#include "platform/forms/controls.h"

namespace platform::forms {

template <ControlClass C>
TextControl<C>::TextControl(std::string name, std::string text)
    : Control(C, std::move(name)), text_(std::move(text)) {}

template <ControlClass C>
void TextControl<C>::set_text(std::string v) {
  if (v == text_) {
    return;
  }
  text_ = std::move(v);
  // Emits text_ because v has been moved from.
  emit(Property::Text, text_);
}

template <ControlClass C>
PropertyList TextControl<C>::properties() const {
  return box_properties({{Property::Text, text_}});
}

template <ControlClass C>
void TextControl<C>::restore(Property p, PropertyValue v) {
  if (p == Property::Text) {
    text_ = std::move(std::get<std::string>(v));
    return;
  }
  Control::restore(p, std::move(v));
}

// The member bodies are visible in this source file alone, so another control class using the
// template needs its own instantiation here to link.
template class TextControl<ControlClass::TextBox>;
template class TextControl<ControlClass::ComboBox>;
template class TextControl<ControlClass::ListBox>;

}  // namespace platform::forms
