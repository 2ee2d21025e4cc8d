#pragma once
// The process's one ODBC environment (ODBC 3), made on first use.

#include <sql.h>

namespace platform::data {

// Before the environment is made, ODBCSYSINI is pointed at Lumara's own driver registration
// when the process has not set it, so the system's registration (which may turn on a driver's
// communication log) is never read.
SQLHENV odbc_environment();

}  // namespace platform::data
