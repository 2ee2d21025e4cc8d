#pragma once
// An array template's design-time properties, packed: only the properties that differ from a
// new control of its class, as property records (property_records.h). A load makes a new
// control of the class and sets these on it; the few bytes replace a whole copy of the template
// with its strings and lists.

#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/control.h"

namespace platform::forms {

// Appends the packing of c's properties to out. Visible, Path and Entries are left out: a
// loaded element starts hidden and shows the directory the host names when the form takes it.
void pack_template(const Control& c, std::string& out);

// A new control of class cls named name, not in a form, with the packed properties set (no
// change reported, no handler).
std::unique_ptr<Control> unpack_template(ControlClass cls, std::string name,
                                         std::string_view packed);

}  // namespace platform::forms
