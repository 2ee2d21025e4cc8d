#pragma once
// Checks that a call raises the run-time error with a given number.

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/runtime_error.h"

namespace platform::runtime::testing {

// The number of the run-time error the call raised, or 0 when it returned normally.
template <typename Call>
int raised_number(Call&& call) {
  try {
    call();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace platform::runtime::testing
