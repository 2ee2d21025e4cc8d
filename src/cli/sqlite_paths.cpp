#include "cli/sqlite_paths.h"

#include <string_view>

#include "platform/data/connection_string.h"
#include "platform/data/driver_family.h"
#include "platform/runtime/ascii_case.h"

namespace lumara::cli {

namespace {

bool needs_anchoring(const std::string& path) {
  return !path.empty() && path.front() != '/' && path != ":memory:" && path.rfind("file:", 0) != 0;
}

}  // namespace

std::string anchor_sqlite_database(const std::string& odbc, const std::filesystem::path& folder) {
  using platform::data::ConnectionStringDialect;
  if (platform::data::driver_family_of(odbc) != platform::data::DriverFamily::kSqlite) {
    return odbc;
  }
  // The pieces as the SQLite3 driver itself splits them, so the Database it will open is the
  // one anchored, whatever braces or quotes the string holds.
  std::string out;
  size_t copied = 0;
  for (const auto& token :
       platform::data::tokenize_connection_string(odbc, ConnectionStringDialect::kSqliteDriver)) {
    if (!token.has_equals ||
        !platform::runtime::equals_ignoring_ascii_case(token.key, "Database") ||
        !needs_anchoring(token.value)) {
      continue;
    }
    std::string anchored = (folder / token.value).lexically_normal().string();
    // A folder whose name holds ';' cannot be written into this driver's string.
    if (anchored.find(';') != std::string::npos) {
      continue;
    }
    out.append(odbc, copied, token.value_begin - copied);
    out += anchored;
    copied = token.value_end;
  }
  out.append(odbc, copied);
  return out;
}

}  // namespace lumara::cli
