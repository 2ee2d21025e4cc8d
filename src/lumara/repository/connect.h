#pragma once
// The connection string from the caller's login values, and opening a connection with it.

#include <memory>
#include <string>

#include "platform/data/connection.h"

namespace lumara::repository {

// "sq" (any letter case) as the first two characters selects SQL Server; anything else Oracle.
bool is_sql_server(const std::string& db_type);

// The OLE-DB style string; a value holding ';', a quote or edge blanks is quoted so that it
// cannot add or change keywords; every other value is inserted exactly as given.
std::string build_connection_string(const std::string& user_name, const std::string& password,
                                    const std::string& db_type, const std::string& db_server,
                                    const std::string& db_name);

// A new connection with the string and a time-out of 10 seconds, opened.
std::unique_ptr<platform::data::Connection> open_connection(
    const std::string& conn_str, const platform::data::DataEnvironment& env);

}  // namespace lumara::repository
