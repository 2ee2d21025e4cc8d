#pragma once

#include <string_view>

namespace platform::forms {

enum class ControlClass {
  PictureBox,
  HScrollBar,
  VScrollBar,
  CommandButton,
  TextBox,
  Label,
  CheckBox,
  ComboBox,
  ListBox,
  OptionButton,
  DataGrid,
  Shape,
  Line,
  DirListBox,
  TabControl,
};

// "PictureBox", "HScrollBar", ... as the dump and the browser client name them.
std::string_view class_name(ControlClass c);

}  // namespace platform::forms
