#pragma once
// Decides, from what the host keeps of the document's controls, whether a page's event may reach
// the document: the control must exist and be visible together with its containers, the event must
// be one the control's class takes (the same table the document applies), and a value must differ
// from the one the page was last told (the page never echoes what it was told).

#include <string_view>

#include "host/web/event_targets.h"
#include "lumara/shell/tessaly_interface.h"

namespace host::web {

enum class EventVerdict { Deliver, UnknownControl, Hidden, WrongClass, Echo };

EventVerdict judge_event(const EventTargets& targets, const lumara::UserEvent& event);

std::string_view verdict_name(EventVerdict verdict);

}  // namespace host::web
