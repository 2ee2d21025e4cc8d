#pragma once
// The headers every response of the web host carries: a strict Content-Security-Policy (the
// client's own scripts, styles, images and WebSocket only; no framing, no base, no forms),
// X-Frame-Options, Referrer-Policy and X-Content-Type-Options.

#include <string>
#include <vector>

#include <boost/beast/http.hpp>

namespace host::web {

// script_hashes: 'sha256-...' sources of inline scripts the response may run.
std::string content_security_policy(const std::vector<std::string>& script_hashes = {});

void add_security_headers(boost::beast::http::response<boost::beast::http::string_body>& response,
                          const std::vector<std::string>& script_hashes = {});

}  // namespace host::web
