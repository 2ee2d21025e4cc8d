#pragma once
// Calls the document makes through its own interface: a failed call becomes the run-time error
// that caused it, with its number and description, in the calling procedure.

#include "platform/component/unknown.h"

namespace lumara {

class ITessaly;

void raise_if_failed(ITessaly& self, platform::component::HResult hr);

}  // namespace lumara
