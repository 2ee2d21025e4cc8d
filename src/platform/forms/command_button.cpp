/*
 * Copies a command button with its click handler, or takes over another button's handler alone.
 */
#include "platform/forms/controls.h"

namespace platform::forms {

std::unique_ptr<Control> CommandButton::clone() const {
  auto c = std::make_unique<CommandButton>(name(), caption());
  copy_base_to(*c);
  c->on_click = on_click;
  return c;
}

void CommandButton::copy_handlers_from(const Control& other) {
  // The cast is unchecked, so other must be a CommandButton.
  on_click = static_cast<const CommandButton&>(other).on_click;
}

}  // namespace platform::forms
