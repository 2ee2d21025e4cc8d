#include "platform/data/odbc_environment.h"

#include <sqlext.h>

#include <cstdlib>

#include "platform/runtime/runtime_error.h"

#ifndef LUMARA_ODBC_DIR
#error "LUMARA_ODBC_DIR must name the folder of Lumara's odbcinst.ini"
#endif

namespace platform::data {

namespace {

SQLHENV make_environment() {
  if (std::getenv("ODBCSYSINI") == nullptr) setenv("ODBCSYSINI", LUMARA_ODBC_DIR, 0);
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return SQL_NULL_HENV;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  return env;
}

}  // namespace

SQLHENV odbc_environment() {
  static const SQLHENV env = make_environment();
  if (env == SQL_NULL_HENV) {
    runtime::raise(runtime::kDatabaseError, "The ODBC driver manager could not be initialised");
  }
  return env;
}

}  // namespace platform::data
