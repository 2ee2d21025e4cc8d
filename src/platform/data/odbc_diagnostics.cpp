/*
 * Collects the diagnostic records of an ODBC handle into one line and raises it as a database
 * error. Messages are trimmed, flattened and joined with "; ", and the secret is masked in the
 * joined text before anything is returned or raised.
 */
#include "platform/data/odbc_diagnostics.h"

#include <sqlext.h>

#include "platform/runtime/runtime_error.h"

namespace platform::data {

namespace {

// The search resumes after the inserted text, so a replacement that contains what it replaces
// ends: "*" becomes "***" once. An empty what would match forever; callers rule it out.
void replace_all(std::string& text, std::string_view what, std::string_view with) {
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

std::string diagnostic_text(SQLSMALLINT handle_type, SQLHANDLE handle, std::string_view secret) {
  std::string text;
  if (handle == SQL_NULL_HANDLE) {
    return text;
  }
  // Records are numbered from 1; the first call that does not succeed, normally SQL_NO_DATA, ends
  // the loop.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[SQL_MAX_MESSAGE_LENGTH * 2] = {};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRec(handle_type, handle, record, state, &native, message,
                                 sizeof message, &length);
    if (!SQL_SUCCEEDED(rc)) {
      break;
    }
    std::string line(reinterpret_cast<const char*>(message));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
      line.pop_back();
    }
    replace_all(line, "\r", " ");
    replace_all(line, "\n", " ");
    // A message already contained in the collected text is skipped, so a repeated record appears
    // once.
    if (line.empty() || text.find(line) != std::string::npos) {
      continue;
    }
    if (!text.empty()) {
      text += "; ";
    }
    text += line;
  }
  if (!secret.empty()) {
    replace_all(text, secret, "***");
  }
  return text;
}

void raise_database_error(SQLSMALLINT handle_type, SQLHANDLE handle, std::string_view fallback,
                          std::string_view secret) {
  std::string text = diagnostic_text(handle_type, handle, secret);
  if (text.empty()) {
    text = fallback;
  }
  runtime::raise(runtime::kDatabaseError, std::move(text));
}

}  // namespace platform::data
