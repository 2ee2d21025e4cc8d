#pragma once
// The parameters of a request target's query ("?q=Customer%20search&page=2"), decoded.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace host::web {

// name -> value; "+" is a blank, "%XX" the byte XX. A malformed escape or a name given twice
// refuses the whole query (nullopt) rather than guessing which value was meant.
std::optional<std::map<std::string, std::string>> query_parameters(std::string_view target);

}  // namespace host::web
