/*
 * Defines the one exception type that carries a run-time error number, and the functions that
 * throw it.
 */
#pragma once
// Run-time errors: a number from the classic run-time numbering and a short description.

#include <stdexcept>
#include <string>

namespace platform::runtime {

// Unscoped, so a name converts to the plain int that raise takes and number() returns.
enum ErrorNumber : int {
  kInvalidProcedureCall = 5,
  kOverflow = 6,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kInvalidUseOfNull = 94,
  kElementMissing = 340,
  kAlreadyLoaded = 360,
  kInvalidPropertyValue = 380,
  kObjectRequired = 424,
  kDatabaseError = 3704,
};

class RuntimeError : public std::runtime_error {
 public:
  // The base class is initialised first and takes a copy of the text; only then may the member
  // move from the parameter.
  RuntimeError(int number, std::string description)
      : std::runtime_error(description), number_(number), description_(std::move(description)) {}

  int number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  int number_;
  std::string description_;
};

// Being noreturn lets a function with a result end in a raise without a return statement, as
// to_double does for Null.
[[noreturn]] void raise(int number, std::string description);
[[noreturn]] void raise_overflow();
[[noreturn]] void raise_type_mismatch();
[[noreturn]] void raise_invalid_use_of_null();
[[noreturn]] void raise_invalid_property_value();
[[noreturn]] void raise_element_missing();
[[noreturn]] void raise_already_loaded();

}  // namespace platform::runtime
