#include "host/web/http_routes.h"

#include "host/web/static_files.h"

namespace host::web {

namespace http = boost::beast::http;

namespace {

HttpResponse text_response(const HttpRequest& request, http::status status, std::string body,
                           std::string_view content_type = "text/plain; charset=utf-8") {
  HttpResponse response{status, request.version()};
  response.set(http::field::server, "lumara");
  response.set(http::field::content_type,
               boost::beast::string_view(content_type.data(), content_type.size()));
  response.set("X-Content-Type-Options", "nosniff");
  response.keep_alive(request.keep_alive());
  response.body() = std::move(body);
  response.prepare_payload();
  return response;
}

HttpResponse file_response(const HttpRequest& request, const std::filesystem::path& file) {
  std::optional<std::string> content = read_whole_file(file);
  if (!content) return text_response(request, http::status::not_found, "Not found\n");
  HttpResponse response =
      text_response(request, http::status::ok, std::move(*content), content_type_for(file));
  response.set(http::field::cache_control, "no-cache");
  return response;
}

std::string_view path_of(std::string_view target) {
  return target.substr(0, target.find('?'));
}

}  // namespace

bool is_document_page(std::string_view target) {
  constexpr std::string_view kForm = "/form";
  if (target.substr(0, kForm.size()) != kForm) return false;
  if (target.size() == kForm.size()) return true;
  char next = target[kForm.size()];
  return next == '?' || next == '/' || next == '%';
}

bool is_page_socket(std::string_view target) {
  return path_of(target) == "/ws";
}

HttpResponse respond(ServerState& state, const HttpRequest& request) {
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    HttpResponse response =
        text_response(request, http::status::method_not_allowed, "Method not allowed\n");
    response.set(http::field::allow, "GET, HEAD");
    return response;
  }
  std::string_view target(request.target().data(), request.target().size());
  HttpResponse response = [&] {
    if (path_of(target) == "/healthz") return text_response(request, http::status::ok, "ok\n");
    if (path_of(target) == "/metrics") {
      return text_response(request, http::status::ok, state.metrics.to_text(),
                           "text/plain; version=0.0.4; charset=utf-8");
    }
    if (path_of(target) == "/") {
      HttpResponse moved = text_response(request, http::status::found, "See /form\n");
      moved.set(http::field::location, "/form");
      return moved;
    }
    if (is_document_page(target)) {
      HttpResponse page = file_response(request, state.web_root / "index.html");
      page.set(http::field::cache_control, "no-store");
      return page;
    }
    if (std::optional<std::filesystem::path> file = resolve_static_file(state.web_root, target)) {
      return file_response(request, *file);
    }
    return text_response(request, http::status::not_found, "Not found\n");
  }();
  if (request.method() == http::verb::head) {
    size_t length = response.body().size();
    response.body().clear();
    response.content_length(length);
  }
  return response;
}

}  // namespace host::web
