#pragma once
// A value for a repository row as an SQL literal: a number, a quoted text or null. Texts may go
// into numeric columns and numbers may be out of any range: fixtures store hostile rows too.

#include <concepts>
#include <cstddef>
#include <string>

namespace lumara::testing {

class SqlValue {
 public:
  SqlValue(std::nullptr_t) : literal_("null") {}
  template <std::integral I>
  SqlValue(I v) : literal_(std::to_string(v)) {}
  SqlValue(double v);
  SqlValue(const char* text) : SqlValue(std::string(text)) {}
  SqlValue(const std::string& text);

  // An expression written into the statement as it stands.
  static SqlValue raw(std::string expression);

  const std::string& literal() const { return literal_; }

 private:
  struct Raw {};
  SqlValue(Raw, std::string expression) : literal_(std::move(expression)) {}
  std::string literal_;
};

inline const SqlValue kNull{nullptr};

}  // namespace lumara::testing
