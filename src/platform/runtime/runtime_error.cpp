/*
 * Turns numbered run-time errors into a thrown RuntimeError: the named helpers each pair one
 * number with its fixed text and go through raise, so control does not come back to their callers.
 */
#include "platform/runtime/runtime_error.h"

namespace platform::runtime {

void raise(int number, std::string description) {
  throw RuntimeError(number, std::move(description));
}
void raise_overflow() {
  raise(kOverflow, "Overflow");
}
void raise_type_mismatch() {
  raise(kTypeMismatch, "Type mismatch");
}
void raise_invalid_use_of_null() {
  raise(kInvalidUseOfNull, "Invalid use of Null");
}
void raise_invalid_property_value() {
  raise(kInvalidPropertyValue, "Invalid property value");
}
void raise_element_missing() {
  raise(kElementMissing, "Control array element does not exist");
}
void raise_already_loaded() {
  raise(kAlreadyLoaded, "Object already loaded");
}

}  // namespace platform::runtime
