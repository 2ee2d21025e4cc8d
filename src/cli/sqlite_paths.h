#pragma once
// Settings files name SQLite repositories by paths relative to their own folder.

#include <filesystem>
#include <string>

namespace lumara::cli {

// In an ODBC connection string for the SQLite3 driver, makes a relative Database path absolute
// from `folder`. Any other string, and an absolute or in-memory database, is returned as is.
std::string anchor_sqlite_database(const std::string& odbc, const std::filesystem::path& folder);

}  // namespace lumara::cli
