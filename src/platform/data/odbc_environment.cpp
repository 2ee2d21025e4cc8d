#include "platform/data/odbc_environment.h"

#include <dlfcn.h>
#include <sqlext.h>

#include <cstdlib>
#include <filesystem>

#include "platform/runtime/runtime_error.h"

namespace platform::data {

namespace {

// Lumara's own driver registration (every driver's log off), found from the file this code was
// loaded from: <prefix>/lib/lumara/liblumara.so or <prefix>/bin/lumara next to
// <prefix>/share/lumara/odbc. Empty when there is none.
std::filesystem::path own_driver_registration() {
  namespace fs = std::filesystem;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&own_driver_registration), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  std::error_code error;
  fs::path here = fs::canonical(info.dli_fname, error).parent_path();
  if (error) {
    return {};
  }
  for (const fs::path& prefix : {here / "..", here / ".." / ".."}) {
    fs::path candidate = (prefix / "share" / "lumara" / "odbc").lexically_normal();
    if (fs::is_regular_file(candidate / "odbcinst.ini", error)) {
      return candidate;
    }
  }
  return {};
}

SQLHENV make_environment() {
  // A host that points ODBCSYSINI somewhere has chosen; the command line points it at ours.
  if (std::getenv("ODBCSYSINI") == nullptr) {
    if (std::filesystem::path own = own_driver_registration(); !own.empty()) {
      setenv("ODBCSYSINI", own.c_str(), 0);
    }
  }
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    return SQL_NULL_HENV;
  }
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
