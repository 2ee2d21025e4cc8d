#pragma once
// Scripted events for the headless host: the user's "click NAME", "type NAME TEXT",
// "scroll NAME VALUE" and "tab NAME INDEX", and a page script's
// "view_form OBJID|RC|USER|PASSWORD|TYPE|SERVER|DB".

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "host/shared/control_tree.h"
#include "lumara/shell/tessaly_interface.h"

namespace host::headless {

struct ScriptedEventError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The seven arguments of a page script's view_form call.
struct ViewFormCall {
  int32_t form_objid = 0;
  int32_t rc_objid = 0;
  std::string user_name, password, db_type, db_server, db_name;
};

using ScriptedEvent = std::variant<lumara::UserEvent, ViewFormCall>;

// Reads one event; raises ScriptedEventError with a one-line reason when it is malformed.
ScriptedEvent parse_scripted_event(std::string_view text);

// The event's text as messages may show it: a view_form call's password is masked.
std::string shown_event_text(std::string_view text);

// The values a scroll or tab event's control takes now, from the host's copy of the tree.
// Nothing when the event carries no such value or the document would drop it anyway (the
// control is missing, hidden or of another class).
struct ValueRange {
  int32_t low = 0;
  int32_t high = 0;
  bool contains(int32_t v) const { return v >= low && v <= high; }
};
std::optional<ValueRange> accepted_values(const shared::ControlTree& tree,
                                          const lumara::UserEvent& event);

}  // namespace host::headless
