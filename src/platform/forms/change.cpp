/*
 * Turns a kind of change into its fixed lower-case word.
 */
#include "platform/forms/change.h"

namespace platform::forms {

std::string_view kind_name(Change::Kind k) {
  switch (k) {
    case Change::Kind::Create:
      return "create";
    case Change::Kind::Set:
      return "set";
    case Change::Kind::Reparent:
      return "reparent";
    case Change::Kind::ZOrder:
      return "zorder";
    case Change::Kind::Destroy:
      return "destroy";
    case Change::Kind::Refresh:
      return "refresh";
    case Change::Kind::MessageBox:
      return "message_box";
  }
  // Reached only by a value outside the enumerators; with no default case, a compiler can warn
  // when a new kind is not handled.
  return "unknown";
}

}  // namespace platform::forms
