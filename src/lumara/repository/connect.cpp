#include "lumara/repository/connect.h"

#include <cctype>

#include "platform/data/connection_string.h"

namespace lumara::repository {

bool is_sql_server(const std::string& db_type) {
  if (db_type.size() < 2) {
    return false;
  }
  auto lower = [](char ch) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  };
  return lower(db_type[0]) == 's' && lower(db_type[1]) == 'q';
}

std::string build_connection_string(const std::string& user_name, const std::string& password,
                                    const std::string& db_type, const std::string& db_server,
                                    const std::string& db_name) {
  using platform::data::quote_connection_value;
  std::string login = "User Id=" + quote_connection_value(user_name) +
                      ";Password=" + quote_connection_value(password);
  if (is_sql_server(db_type)) {
    return login + ";Provider=SQLOLEDB;server=" + quote_connection_value(db_server) +
           ";Initial Catalog=" + quote_connection_value(db_name);
  }
  return login + ";Data Source=" + quote_connection_value(db_server) + ";Provider=MSDAORA";
}

std::unique_ptr<platform::data::Connection> open_connection(
    const std::string& conn_str, const platform::data::DataEnvironment& env) {
  auto connection = std::make_unique<platform::data::Connection>(env);
  connection->set_connection_string(conn_str);
  connection->set_connection_timeout(10);
  connection->open();
  return connection;
}

}  // namespace lumara::repository
