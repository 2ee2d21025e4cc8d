/*
 * Builds the policy text and sets it on a response with three fixed headers; set() replaces a
 * field of the same name, so calling it again leaves no duplicates.
 */
#include "host/web/security_headers.h"

namespace host::web {

namespace http = boost::beast::http;

std::string content_security_policy(const std::vector<std::string>& script_hashes) {
  std::string scripts = "'self'";
  for (const std::string& hash : script_hashes) {
    // Hashes are added as given, so the caller supplies the single quotes that the policy syntax
    // requires around each one.
    scripts += " " + hash;
  }
  // 'self' in connect-src also covers ws: and wss: to the page's own host and port.
  return "default-src 'none'; script-src " + scripts +
         "; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
         "frame-ancestors 'none'; base-uri 'none'; form-action 'none'";
}

void add_security_headers(http::response<http::string_body>& response,
                          const std::vector<std::string>& script_hashes) {
  response.set("Content-Security-Policy", content_security_policy(script_hashes));
  response.set("X-Frame-Options", "DENY");
  response.set("Referrer-Policy", "no-referrer");
  response.set("X-Content-Type-Options", "nosniff");
}

}  // namespace host::web
