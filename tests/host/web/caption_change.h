#pragma once
// A change that sets a control's caption to `length` characters, for tests of the page side.

#include <string>

#include "platform/forms/change.h"

namespace host::web::fixtures {

inline platform::forms::Change caption(int id, size_t length) {
  platform::forms::Change c;
  c.kind = platform::forms::Change::Kind::Set;
  c.id = id;
  c.prop = platform::forms::Property::Caption;
  c.value = std::string(length, 'x');
  return c;
}

}  // namespace host::web::fixtures
