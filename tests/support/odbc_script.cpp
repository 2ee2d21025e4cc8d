/*
 * Loads a database by way of SQL text: read_source_file fetches a script, split_sql_script cuts it
 * into statements, and run_odbc_statements sends them over one connection of its own. Handles owns
 * the environment and the connection, so a throw at any step still closes what was opened.
 * Failures carry the text that diagnostic collects from the driver.
 */
#include "odbc_script.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumara::testing {
namespace {

// Joins the handle's diagnostic records, numbered from 1, with "; ". The result is never empty,
// and run_odbc_statements relies on that: it takes an empty error text to mean success.
std::string diagnostic(SQLSMALLINT handle_type, SQLHANDLE handle) {
  std::string text;
  SQLCHAR state[6];
  SQLCHAR message[1024];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  for (SQLSMALLINT i = 1; SQLGetDiagRec(handle_type, handle, i, state, &native, message,
                                        sizeof message, &length) == SQL_SUCCESS;
       ++i) {
    if (!text.empty()) {
      text += "; ";
    }
    text += reinterpret_cast<const char*>(message);
  }
  return text.empty() ? "unknown ODBC failure" : text;
}

bool ok(SQLRETURN rc) {
  return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// ODBC wants the connection closed before its handle is freed, and that handle freed before the
// environment. Null handles and the connected flag let the destructor run after a failure at any
// stage.
struct Handles {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  ~Handles() {
    if (connected) {
      SQLDisconnect(dbc);
    }
    if (dbc != SQL_NULL_HDBC) {
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    if (env != SQL_NULL_HENV) {
      SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
  }
};

}  // namespace

void use_project_odbc_registration() {
  // The final 0 tells setenv to keep a value that is already there.
  setenv("ODBCSYSINI", LUMARA_ODBC_DIR, 0);
}

void run_odbc_statements(const std::string& odbc_connection_string,
                         const std::vector<std::string>& statements) {
  use_project_odbc_registration();
  Handles h;
  if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env))) {
    throw std::runtime_error("ODBC: no environment handle");
  }
  // The ODBC version has to be set before a connection handle can be allocated. The value itself
  // travels in the pointer argument.
  SQLSetEnvAttr(h.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc))) {
    throw std::runtime_error("ODBC: no connection handle");
  }
  // Limits the login to 10 seconds; it must be set before connecting to have effect.
  SQLSetConnectAttr(h.dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
  // SQLDriverConnect takes a non-const buffer, hence the copy; the same goes for sql below.
  std::string in = odbc_connection_string;
  SQLCHAR out[2048];
  SQLSMALLINT out_length = 0;
  if (!ok(SQLDriverConnect(h.dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS, out,
                           sizeof out, &out_length, SQL_DRIVER_NOPROMPT))) {
    throw std::runtime_error("ODBC connect failed: " + diagnostic(SQL_HANDLE_DBC, h.dbc));
  }
  h.connected = true;
  for (const std::string& statement : statements) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, h.dbc, &stmt))) {
      throw std::runtime_error("ODBC: no statement handle");
    }
    std::string sql = statement;
    SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    // SQL_NO_DATA is what an UPDATE or DELETE that touches no rows returns, so it counts as
    // success. The diagnostic must be read before the statement handle is freed.
    std::string error = (ok(rc) || rc == SQL_NO_DATA) ? "" : diagnostic(SQL_HANDLE_STMT, stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (!error.empty()) {
      throw std::runtime_error(
          std::string("SQL failed: ").append(statement).append(": ").append(error));
    }
  }
}

// Gathers lines until one holds a ';' and cuts the statement there, without the ';'. The lines
// "CREATE TABLE a (", "x INT -- key" and ");" become one statement that ends in ")". One line ends
// at most one statement.
std::vector<std::string> split_sql_script(const std::string& script) {
  std::vector<std::string> statements;
  std::istringstream lines(script);
  std::string line, current;
  while (std::getline(lines, line)) {
    // Comments go first, so a ';' inside one does not end the statement.
    if (auto comment = line.find("--"); comment != std::string::npos) {
      line.erase(comment);
    }
    current += line;
    current += '\n';
    if (auto end = current.find(';'); end != std::string::npos) {
      current.erase(end);
      if (current.find_first_not_of(" \t\n") != std::string::npos) {
        statements.push_back(current);
      }
      current.clear();
    }
  }
  return statements;
}

std::string read_source_file(const std::string& relative_path) {
  std::ifstream in(std::string(LUMARA_SOURCE_DIR) + "/" + relative_path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + relative_path);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace lumara::testing
