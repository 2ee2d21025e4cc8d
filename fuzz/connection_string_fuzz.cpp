// Connection strings come from view_form's callers and from the settings: tokenizing and
// masking must hold for any text in every dialect, and a quoted value must read back exactly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/connection_string.h"

using namespace platform::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);

  for (ConnectionStringDialect dialect :
       {ConnectionStringDialect::kOleDb, ConnectionStringDialect::kOdbc,
        ConnectionStringDialect::kSqliteDriver}) {
    for (const ConnectionStringToken& token : tokenize_connection_string(text, dialect)) {
      if (token.value_begin > token.value_end || token.value_end > text.size()) __builtin_trap();
    }
    std::string masked = mask_password(text, dialect);
    if (mask_password(masked, dialect) != masked) __builtin_trap();
  }
  std::string masked_text = mask_passwords_in_text(text);
  if (mask_passwords_in_text(masked_text) != masked_text) __builtin_trap();

  // Any text as a value: quoting it and parsing it back gives it again, in both quotings.
  auto back = parse_connection_string("K=" + quote_connection_value(text) + ";Next=1");
  if (back.size() != 2 || back[0].second != text || back[1].second != "1") __builtin_trap();
  auto braced = parse_connection_string("K=" + odbc_brace_value(text) + ";Next=1",
                                        ConnectionStringDialect::kOdbc);
  if (braced.size() != 2 || braced[0].second != text || braced[1].second != "1") {
    __builtin_trap();
  }

  // A password written quoted is masked whole, from the pairs and in free text alike.
  std::string with_password = "User Id=u;Password=" + quote_connection_value(text) + ";server=s";
  if (mask_password(with_password) != "User Id=u;Password=***;server=s") __builtin_trap();
  if (mask_passwords_in_text(with_password).rfind("User Id=u;Password=***", 0) != 0) {
    __builtin_trap();
  }
  return 0;
}
