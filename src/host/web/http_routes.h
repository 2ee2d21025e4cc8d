#pragma once
// The answers of the web host to plain HTTP requests.

#include <string_view>

#include <boost/asio/ip/address.hpp>

#include "host/web/http_types.h"
#include "host/web/server_state.h"

namespace host::web {

// The document page: "/form" alone, or followed by "?", "/" or a percent-escape
// ("/form%3F1|0|...").
bool is_document_page(std::string_view target);

// The WebSocket endpoint of document pages.
bool is_page_socket(std::string_view target);

// Which listener a request came in on: the main one, or the one of /metrics alone.
enum class ListenerRole { Main, Metrics };

HttpResponse respond(ServerState& state, const HttpRequest& request,
                     const boost::asio::ip::address& peer, ListenerRole role = ListenerRole::Main);

}  // namespace host::web
