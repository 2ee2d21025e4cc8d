#pragma once
// Routing an OLE-DB style connection string to an ODBC connection string through the
// settings: Provider=MSDAORA by its Data Source, Provider=SQLOLEDB by its server.

#include <string>
#include <string_view>

#include "platform/data/data_environment.h"

namespace platform::data {

struct RoutedConnection {
  std::string odbc_connection_string;  // holds the password: never log it
  std::string password;                // to keep it out of error texts
};

// Raises kDatabaseError for an unknown provider, a missing name, or a name that is not listed
// while unlisted names are not allowed.
RoutedConnection route_connection_string(std::string_view ole_db_string,
                                         const DataRouting& routing);

}  // namespace platform::data
