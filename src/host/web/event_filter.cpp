#include "host/web/event_filter.h"

namespace host::web {

namespace {

using host::headless::ControlEntry;
using Kind = lumara::UserEvent::Kind;

bool shown_with_containers(const host::headless::ControlTree& tree, const ControlEntry* entry) {
  for (int hops = 0; entry != nullptr && hops < 64; ++hops) {
    if (!entry->props.value("Visible", false)) return false;
    if (!entry->container) return true;
    entry = tree.find(*entry->container);
  }
  return false;  // a container that is gone, or a loop
}

template <typename T>
bool told(const nlohmann::json& props, const char* prop, const T& value) {
  auto it = props.find(prop);
  if (it == props.end()) return false;
  if constexpr (std::is_same_v<T, std::string>) {
    return it->is_string() && it->template get<std::string>() == value;
  } else {
    if (it->is_boolean()) return (it->template get<bool>() ? 1 : 0) == value;
    return it->is_number() && it->template get<double>() == static_cast<double>(value);
  }
}

bool is_echo(const ControlEntry& entry, const lumara::UserEvent& event) {
  switch (event.kind) {
    case Kind::Text:
    case Kind::Select:
      return told(entry.props, "Text", event.text);
    case Kind::Scroll:
    case Kind::Check:
    case Kind::Option:
      return told(entry.props, "Value", event.value);
    case Kind::Tab:
      return told(entry.props, "Tab", event.value);
    case Kind::Click:
      return false;
  }
  return false;
}

}  // namespace

EventVerdict judge_event(const host::headless::ControlTree& tree, const lumara::UserEvent& event) {
  const ControlEntry* entry = tree.find(event.control);
  if (entry == nullptr) return EventVerdict::UnknownControl;
  if (!shown_with_containers(tree, entry)) return EventVerdict::Hidden;
  if (!platform::forms::takes_event(entry->cls, event.kind)) return EventVerdict::WrongClass;
  if (is_echo(*entry, event)) return EventVerdict::Echo;
  return EventVerdict::Deliver;
}

std::string_view verdict_name(EventVerdict verdict) {
  switch (verdict) {
    case EventVerdict::Deliver:
      return "deliver";
    case EventVerdict::UnknownControl:
      return "unknown control";
    case EventVerdict::Hidden:
      return "hidden";
    case EventVerdict::WrongClass:
      return "wrong class";
    case EventVerdict::Echo:
      return "echo";
  }
  return "unknown";
}

}  // namespace host::web
