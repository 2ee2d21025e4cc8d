/*
 * Implements text boxes, combo boxes and list boxes with one template over a single text, which is
 * emitted when it changes.
 */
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
std::unique_ptr<Control> TextControl<C>::clone() const {
  auto c = std::make_unique<TextControl<C>>(name(), text_);
  copy_base_to(*c);
  return c;
}

// The member bodies are visible in this source file alone, so another control class using the
// template needs its own instantiation here to link.
template class TextControl<ControlClass::TextBox>;
template class TextControl<ControlClass::ComboBox>;
template class TextControl<ControlClass::ListBox>;

}  // namespace platform::forms
