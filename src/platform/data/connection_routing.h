#pragma once
// Routing an OLE-DB style connection string to an ODBC connection string through the
// settings: Provider=MSDAORA by its Data Source, Provider=SQLOLEDB by its server.
//
// The settings' own ODBC strings are the operator's and are used as written. The caller's
// values (user name, password, a data source or server name that is not listed, a database
// name) are written into them only as values the driver reads back whole: quoted the way the
// driver's reader honours, or refused before any connection is attempted.

#include <string>
#include <string_view>

#include "platform/data/data_environment.h"
#include "platform/data/driver_family.h"

namespace platform::data {

struct RoutedConnection {
  std::string odbc_connection_string;  // holds the password: never log it
  std::string password;                // to keep it out of error texts
  DriverFamily family = DriverFamily::kUnknown;
};

// Raises kDatabaseError for an unknown provider, a missing name, a name that is not listed
// while unlisted names are not allowed, or a caller's value that the driver could read as
// more than one value.
RoutedConnection route_connection_string(std::string_view ole_db_string,
                                         const DataRouting& routing);

// The routed string with its password masked, split as its driver splits it.
std::string routed_description(const RoutedConnection& routed);

}  // namespace platform::data
