#pragma once
// What may be written to the log about a page: never a password, never an address with its
// launch string (it carries the login), and no value that could forge a line or end a quote.

#include <string>
#include <string_view>

namespace host::web {

// The address up to (not including) its first "?" or "%3F" (either letter case), escaped as
// log_value escapes.
std::string address_for_log(std::string_view address);

// Replaces the value of every password key (PWD=, Password= in connection strings of any
// dialect, "password": in JSON) with "***".
std::string without_secrets(std::string_view text);

// Escapes control characters (C0, DEL, C1, the Unicode line and paragraph separators),
// backslashes and double quotes, so the text stays on its line and inside its quotes.
std::string escape_for_log(std::string_view text);

// A value from outside (an error text, a control name, a user name) as a log line may hold it:
// secrets masked, then escaped.
std::string log_value(std::string_view text);

}  // namespace host::web
