#pragma once
// The statements one driver connection keeps prepared for queries with bound keys, by text: a
// text that comes again runs without being prepared again. Only idle statements are kept (an
// open record set holds its own), at most kMostKept of them, the longest unused going first.
// They belong to the connection's handle and are freed before it is disconnected.

#include <sql.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::data {

class PreparedStatements {
 public:
  static constexpr size_t kMostKept = 16;

  PreparedStatements() = default;
  ~PreparedStatements() = default;
  PreparedStatements(PreparedStatements&& other) noexcept;
  PreparedStatements& operator=(PreparedStatements&& other) noexcept;
  PreparedStatements(const PreparedStatements&) = delete;
  PreparedStatements& operator=(const PreparedStatements&) = delete;

  // An idle statement prepared with text, no longer kept; SQL_NULL_HSTMT when there is none.
  SQLHSTMT take(std::string_view text);
  // Keeps a statement prepared with text once its cursor is closed and its columns, keys and
  // row-block attributes are back to their defaults; frees it when that fails.
  void keep(std::string text, SQLHSTMT statement);
  void free_all();
  size_t size() const { return kept_.size(); }

 private:
  struct Kept {
    std::string text;
    SQLHSTMT statement;
  };
  std::vector<Kept> kept_;  // the most recently kept last
};

}  // namespace platform::data
