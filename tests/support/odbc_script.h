#pragma once
// Runs SQL statements on a database straight through ODBC, apart from the data layer under
// test, so that fixtures can build repositories with it.

#include <string>
#include <vector>

namespace lumara::testing {

// Points unixODBC at the project's own driver registration unless ODBCSYSINI is set already.
void use_project_odbc_registration();

// Connects with the ODBC connection string and runs each statement in order; a failure throws
// std::runtime_error with the driver's diagnostic.
void run_odbc_statements(const std::string& odbc_connection_string,
                         const std::vector<std::string>& statements);

// Splits a DDL file into its statements: "--" comments dropped, statements end with ';'.
std::vector<std::string> split_sql_script(const std::string& script);

// The text of a file of the source tree, such as "schema/sqlite.sql".
std::string read_source_file(const std::string& relative_path);

}  // namespace lumara::testing
