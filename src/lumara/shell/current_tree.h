#pragma once
// A form's live controls as the Create changes that draw them again, for a page that comes back
// to its document.

#include <vector>

#include "platform/forms/change.h"
#include "platform/forms/form.h"

namespace lumara {

// Every live control's Create with its current properties: each container before what it
// holds, the children of each from back to front (drawn in order, they stack as in the form).
std::vector<platform::forms::Change> current_tree(const platform::forms::Form& form);

}  // namespace lumara
