/*
 * Hands the login values to the platform's connection-string code and opens connections with the
 * result, so neither the choice of provider nor the quoting is decided here.
 */
#include "lumara/repository/connect.h"

#include "platform/data/connection_string.h"

namespace lumara::repository {

bool is_sql_server(const std::string& db_type) {
  return platform::data::selects_sql_server(db_type);
}

std::string build_connection_string(const std::string& user_name, const std::string& password,
                                    const std::string& db_type, const std::string& db_server,
                                    const std::string& db_name) {
  return platform::data::ole_db_connection_string(user_name, password, db_type, db_server, db_name);
}

std::unique_ptr<platform::data::Connection> open_connection(
    const std::string& conn_str, const platform::data::DataEnvironment& env) {
  auto connection = std::make_unique<platform::data::Connection>(env);
  // The string and the time-out must be in place before open uses them; if open throws, the
  // unique_ptr frees the connection and the caller gets nothing.
  connection->set_connection_string(conn_str);
  connection->set_connection_timeout(10);
  connection->open();
  return connection;
}

}  // namespace lumara::repository
