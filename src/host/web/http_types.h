#pragma once
// The HTTP request and response types of the web host.

#include <string_view>

#include <boost/beast/http.hpp>

namespace host::web {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// A plain answer with the security headers every response carries.
HttpResponse text_response(const HttpRequest& request, boost::beast::http::status status,
                           std::string body,
                           std::string_view content_type = "text/plain; charset=utf-8");

}  // namespace host::web
