#pragma once
// What may be written to the log about a page: never a password, never an address with its
// launch string (it carries the login).

#include <string>
#include <string_view>

namespace host::web {

// The address up to (not including) its first "?" or "%3F" (either letter case).
std::string address_for_log(std::string_view address);

// Replaces the value of every password-like key (PWD=, Password=, password":) with "***".
std::string without_secrets(std::string_view text);

}  // namespace host::web
