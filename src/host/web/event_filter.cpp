#include "host/web/event_filter.h"

namespace host::web {

namespace {

using host::shared::ControlEntry;
using Kind = lumara::UserEvent::Kind;

bool shown_with_containers(const EventTargets& targets, const ControlEntry* entry) {
  for (int hops = 0; entry != nullptr && hops < 64; ++hops) {
    if (!entry->visible()) {
      return false;
    }
    if (!entry->container) {
      return true;
    }
    entry = targets.find(*entry->container);
  }
  return false;  // a container that is gone, or a loop
}

using platform::forms::Property;
using platform::forms::PropertyValue;

// Whether the page was last told this value of the property.
bool told(const ControlEntry& entry, Property prop, const std::string& value) {
  return entry.get<std::string>(prop) == value;
}

bool told(const ControlEntry& entry, Property prop, int32_t value) {
  std::optional<PropertyValue> v = entry.props.find(prop);
  if (!v) {
    return false;
  }
  if (const bool* flag = std::get_if<bool>(&*v)) {
    return (*flag ? 1 : 0) == value;
  }
  if (const int32_t* whole = std::get_if<int32_t>(&*v)) {
    return *whole == value;
  }
  return false;
}

bool is_echo(const ControlEntry& entry, const lumara::UserEvent& event) {
  switch (event.kind) {
    case Kind::Text:
    case Kind::Select:
      return told(entry, Property::Text, event.text);
    case Kind::Scroll:
    case Kind::Check:
    case Kind::Option:
      return told(entry, Property::Value, event.value);
    case Kind::Tab:
      return told(entry, Property::Tab, event.value);
    case Kind::Click:
      return false;
  }
  return false;
}

}  // namespace

EventVerdict judge_event(const EventTargets& targets, const lumara::UserEvent& event) {
  const ControlEntry* entry = targets.find(event.control);
  if (entry == nullptr) {
    return EventVerdict::UnknownControl;
  }
  if (!shown_with_containers(targets, entry)) {
    return EventVerdict::Hidden;
  }
  if (!platform::forms::takes_event(entry->cls, event.kind)) {
    return EventVerdict::WrongClass;
  }
  if (is_echo(*entry, event)) {
    return EventVerdict::Echo;
  }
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
