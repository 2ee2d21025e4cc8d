/*
 * Finds the driver family by following names through the ODBC registration files. A DSN leads to
 * its Driver entry in odbc.ini, that driver name leads to a library in odbcinst.ini, and the
 * library's file name decides the family. Each step hands its result to the next, and a DSN or
 * Driver that is missing travels on as an empty string, which ends as kUnknown.
 */
#include "platform/data/driver_family.h"

#include <odbcinst.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "platform/data/connection_string.h"
#include "platform/data/odbc_environment.h"
#include "platform/runtime/ascii_case.h"

namespace platform::data {

namespace {

// One entry of odbc.ini or odbcinst.ini, as the driver manager reads it; "" when absent.
std::string registration_entry(const std::string& section, const char* key, const char* file) {
  // Making the environment first points ODBCSYSINI at the project's registration if unset.
  (void)odbc_environment();
  std::array<char, 1024> buffer{};
  int length = SQLGetPrivateProfileString(section.c_str(), key, "", buffer.data(),
                                          static_cast<int>(buffer.size()), file);
  if (length <= 0) {
    return {};
  }
  // The reported length is capped at the buffer size, so the copy cannot read past the buffer.
  return std::string(buffer.data(), std::min<size_t>(static_cast<size_t>(length), buffer.size()));
}

DriverFamily family_of_library(const std::string& library) {
  // Only the file name counts, in lower case: "/opt/sqlite/libtdsodbc.so" is FreeTDS, whatever its
  // directory is called.
  std::string name = runtime::ascii_lower(std::filesystem::path(library).filename().string());
  if (name.find("sqlite") != std::string::npos) {
    return DriverFamily::kSqlite;
  }
  // rfind from position 0 matches at the start only, so "psqlodbcw.so" is accepted and
  // "libpsqlodbc.so" is not.
  if (name.rfind("psqlodbc", 0) == 0) {
    return DriverFamily::kPostgres;
  }
  if (name.find("tdsodbc") != std::string::npos) {
    return DriverFamily::kFreeTds;
  }
  return DriverFamily::kUnknown;
}

}  // namespace

DriverFamily driver_family_of_driver(const std::string& driver) {
  if (driver.empty()) {
    return DriverFamily::kUnknown;
  }
  std::string library = registration_entry(driver, "Driver", "ODBCINST.INI");
  // A name that is not registered is loaded as a library by the driver manager.
  return family_of_library(library.empty() ? driver : library);
}

DriverFamily driver_family_of_dsn(const std::string& dsn) {
  // The lookup passes the name as a C string, so a zero character inside it would cut it short and
  // look up a different DSN.
  if (dsn.empty() || dsn.find('\0') != std::string::npos) {
    return DriverFamily::kUnknown;
  }
  return driver_family_of_driver(registration_entry(dsn, "Driver", "ODBC.INI"));
}

DriverFamily driver_family_of(std::string_view odbc_connection_string) {
  ConnectionStringPairs pairs =
      parse_connection_string(odbc_connection_string, ConnectionStringDialect::kOdbc);
  // Checked first: a file DSN names a file that is not opened here, so the family stays unknown
  // even when DSN or Driver is also given.
  if (find_connection_value(pairs, "FILEDSN")) {
    return DriverFamily::kUnknown;
  }
  if (std::optional<std::string> dsn = find_connection_value(pairs, "DSN")) {
    return driver_family_of_dsn(*dsn);
  }
  return driver_family_of_driver(find_connection_value(pairs, "Driver").value_or(""));
}

}  // namespace platform::data
