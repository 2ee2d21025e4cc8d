#pragma once
// The number of the run-time error a call raises; 0 when it raises none.

#include <functional>

#include "platform/runtime/runtime_error.h"

namespace platform::forms::testing {

inline int error_number_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const runtime::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace platform::forms::testing
