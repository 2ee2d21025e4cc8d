/*
 * Turns one page event into a verdict. judge_event looks the control up in EventTargets and runs a
 * fixed chain of checks; the first that fails names the verdict, so a hidden control of the wrong
 * class is reported as hidden. Nothing is changed here, so a verdict holds only until the targets
 * change.
 */
#include "host/web/event_filter.h"

namespace host::web {

namespace {

using Kind = lumara::UserEvent::Kind;
using Target = EventTargets::Target;

bool shown_with_containers(const EventTargets& targets, std::optional<Target> target) {
  // The count includes the control itself: one with 63 containers above it can still pass, one
  // with 64 is refused.
  for (int hops = 0; target && hops < 64; ++hops) {
    if (!target->visible) {
      return false;
    }
    if (!target->container) {
      return true;
    }
    target = targets.find(*target->container);
  }
  return false;  // a container that is gone, or a loop
}

// Whether the page was last told this value.
bool is_echo(const Target& target, const lumara::UserEvent& event) {
  switch (event.kind) {
    case Kind::Text:
    case Kind::Select:
      return target.text == event.text;
    case Kind::Scroll:
    case Kind::Check:
    case Kind::Option:
      // Flags are kept as 0 or 1, so a box last told true and a Check event with value 1 are
      // equal. A control told no value holds an empty optional, which equals no number.
      return target.value == event.value;
    case Kind::Tab:
      return target.tab == event.value;
    case Kind::Click:
      return false;
  }
  return false;
}

}  // namespace

EventVerdict judge_event(const EventTargets& targets, const lumara::UserEvent& event) {
  std::optional<Target> target = targets.find(event.control);
  if (!target) {
    return EventVerdict::UnknownControl;
  }
  if (!shown_with_containers(targets, target)) {
    return EventVerdict::Hidden;
  }
  if (!platform::forms::takes_event(target->cls, event.kind)) {
    return EventVerdict::WrongClass;
  }
  if (is_echo(*target, event)) {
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
