/*
 * Gives each control class its display name. The returned views refer to string literals, so
 * callers may keep them for the life of the program.
 */
#include "platform/forms/control_class.h"

namespace platform::forms {

std::string_view class_name(ControlClass c) {
  switch (c) {
    case ControlClass::PictureBox:
      return "PictureBox";
    case ControlClass::HScrollBar:
      return "HScrollBar";
    case ControlClass::VScrollBar:
      return "VScrollBar";
    case ControlClass::CommandButton:
      return "CommandButton";
    case ControlClass::TextBox:
      return "TextBox";
    case ControlClass::Label:
      return "Label";
    case ControlClass::CheckBox:
      return "CheckBox";
    case ControlClass::ComboBox:
      return "ComboBox";
    case ControlClass::ListBox:
      return "ListBox";
    case ControlClass::OptionButton:
      return "OptionButton";
    case ControlClass::DataGrid:
      return "DataGrid";
    case ControlClass::Shape:
      return "Shape";
    case ControlClass::Line:
      return "Line";
    case ControlClass::DirListBox:
      return "DirListBox";
    case ControlClass::TabControl:
      return "TabControl";
  }
  // A value outside the enumerators gets this generic name instead of an error. Leaving out a
  // default case lets a compiler warn when a class is added without a name here.
  return "Control";
}

}  // namespace platform::forms
