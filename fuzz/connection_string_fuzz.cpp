// Connection strings come from view_form's callers: parsing, masking and quoting must hold for
// any text, and a quoted value must read back exactly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/connection_string.h"

using namespace platform::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);

  ConnectionStringPairs pairs = parse_connection_string(text);
  (void)find_connection_value(pairs, "Password");
  (void)odbc_brace_value(text);

  std::string masked = mask_password(text);
  if (mask_password(masked) != masked) __builtin_trap();

  // Any text as a value: quoting it and parsing it back gives it again.
  auto back = parse_connection_string("K=" + quote_connection_value(text) + ";Next=1");
  if (back.size() != 2 || back[0].second != text || back[1].second != "1") __builtin_trap();

  // A password that is written quoted is masked whole.
  std::string with_password = "User Id=u;Password=" + quote_connection_value(text) + ";server=s";
  std::string masked_password = mask_password(with_password);
  if (masked_password != "User Id=u;Password=***;server=s" &&
      text.find_first_of("{") == std::string::npos) {
    __builtin_trap();
  }
  return 0;
}
