/*
 * Keeps one table that ties each kind of event to its name and to the classes that take it.
 * Lookups by kind index the table directly, while a lookup by name scans it.
 */
#include "platform/forms/control_events.h"

#include <array>
#include <cstdint>

namespace platform::forms {

namespace {

using C = ControlClass;

// The class's enumerator is the bit number: HScrollBar is 1 and VScrollBar 2, so the scroll row's
// mask is 2 | 4 = 6. The enum must stay within 32 classes.
constexpr uint32_t bit(C cls) {
  return uint32_t{1} << static_cast<unsigned>(cls);
}

struct EventRow {
  EventKind kind;
  std::string_view name;
  uint32_t classes;  // one bit per class that takes it
};

// One row per kind of event, in the order of EventKind.
const std::array<EventRow, 7>& event_table() {
  static const std::array<EventRow, 7> table{{
      {EventKind::Click, "click", bit(C::CommandButton)},
      {EventKind::Text, "text", bit(C::TextBox)},
      {EventKind::Scroll, "scroll", bit(C::HScrollBar) | bit(C::VScrollBar)},
      {EventKind::Tab, "tab", bit(C::TabControl)},
      {EventKind::Check, "check", bit(C::CheckBox)},
      {EventKind::Option, "option", bit(C::OptionButton)},
      {EventKind::Select, "select", bit(C::ComboBox) | bit(C::ListBox)},
  }};
  return table;
}

}  // namespace

std::string_view event_kind_name(EventKind kind) {
  // The kind is used as the row index, so a row out of enum order would give the wrong name.
  return event_table()[static_cast<size_t>(kind)].name;
}

std::optional<EventKind> event_kind_named(std::string_view name) {
  for (const EventRow& row : event_table()) {
    if (row.name == name) {
      return row.kind;
    }
  }
  // Matching is exact and case-sensitive; "Click" ends up here.
  return std::nullopt;
}

bool takes_event(ControlClass cls, EventKind kind) {
  return (event_table()[static_cast<size_t>(kind)].classes & bit(cls)) != 0;
}

}  // namespace platform::forms
