/*
 * Cuts the launch string out of an address in two steps: first the query text, then what follows
 * its first equals sign.
 */
#include "lumara/shell/launch_address.h"

namespace lumara {

std::string query_text(std::string_view address) {
  // The escaped marker wins even over an earlier plain one: "a?b%3Fc" gives "c".
  if (size_t at = address.find("%3F"); at != std::string_view::npos) {
    return std::string(address.substr(at + 3));
  }
  if (size_t at = address.find('?'); at != std::string_view::npos) {
    return std::string(address.substr(at + 1));
  }
  return {};
}

std::string launch_string(std::string_view query) {
  size_t at = query.find('=');
  return std::string(at == std::string_view::npos ? query : query.substr(at + 1));
}

}  // namespace lumara
