/*
 * Gives a loaded element its template's click handler; the cast relies on other being a
 * CommandButton.
 */
#include "platform/forms/controls.h"

namespace platform::forms {

void CommandButton::copy_handlers_from(const Control& other) {
  on_click = static_cast<const CommandButton&>(other).on_click;
}

}  // namespace platform::forms
