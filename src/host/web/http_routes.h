#pragma once
// The answers of the web host to plain HTTP requests.

#include <string_view>

#include <boost/beast/http.hpp>

#include "host/web/server_state.h"

namespace host::web {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// The document page: "/form" alone, or followed by "?", "/" or a percent-escape
// ("/form%3F1|0|...").
bool is_document_page(std::string_view target);

// The WebSocket endpoint of document pages.
bool is_page_socket(std::string_view target);

HttpResponse respond(ServerState& state, const HttpRequest& request);

}  // namespace host::web
