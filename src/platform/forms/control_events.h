#pragma once
// The user events a control can take, and which classes take each. The document applies an
// event only to a class listed here; the web host drops any other before it reaches the
// document, and the headless host's scripted events are named the same way.

#include <optional>
#include <string_view>

#include "platform/forms/control_class.h"

namespace platform::forms {

enum class EventKind { Click, Text, Scroll, Tab, Check, Option, Select };

// "click", "text", "scroll", "tab", "check", "option", "select": as the page sends them.
std::string_view event_kind_name(EventKind kind);
std::optional<EventKind> event_kind_named(std::string_view name);

// Click: command buttons; Text: text boxes; Scroll: scroll bars; Tab: tab controls; Check:
// check boxes; Option: option buttons; Select: combo and list boxes.
bool takes_event(ControlClass cls, EventKind kind);

}  // namespace platform::forms
