/*
 * Gives the controls shared argument checks and run-time errors. The raise functions do not
 * return, so code after them may rely on the refused case being gone; setters call the require
 * functions before writing a field, so a refused value changes nothing.
 */
#pragma once
// The run-time errors with which controls refuse an operation.

#include <cmath>

#include "platform/runtime/runtime_error.h"

namespace platform::forms {

inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kCannotUnloadDesignTime = 362;
inline constexpr int kNotSupported = 438;

[[noreturn]] inline void raise_not_supported() {
  runtime::raise(kNotSupported, "Object doesn't support this property or method");
}
[[noreturn]] inline void raise_subscript_out_of_range() {
  runtime::raise(kSubscriptOutOfRange, "Subscript out of range");
}
[[noreturn]] inline void raise_invalid_procedure_call() {
  runtime::raise(runtime::kInvalidProcedureCall, "Invalid procedure call or argument");
}

inline void require_finite(float v) {
  if (!std::isfinite(v)) {
    runtime::raise_invalid_property_value();
  }
}

// Both bounds are allowed: with 1 and 32767, the value 0 raises and 1 passes.
inline void require_range(long v, long low, long high) {
  if (v < low || v > high) {
    runtime::raise_invalid_property_value();
  }
}

}  // namespace platform::forms
