/*
 * Reports a request to redraw a picture box. Nothing in the box changes, and each call emits its
 * own change; outside a form the call does nothing.
 */
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace platform::forms {

PictureBox::PictureBox(std::string name) : Control(ControlClass::PictureBox, std::move(name)) {}

void PictureBox::refresh() {
  if (form() == nullptr) {
    return;
  }
  Change c;
  c.kind = Change::Kind::Refresh;
  c.id = id();
  c.name = name();
  c.index = index();
  c.cls = cls();
  if (container() != nullptr) {
    c.container = container()->id();
  }
  form()->emit(c);
}

}  // namespace platform::forms
