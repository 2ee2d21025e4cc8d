/*
 * Answers the plain HTTP requests of both listeners. respond() passes a request to route(), which
 * checks the method, then tries the paths in a fixed order until one handler builds the answer;
 * most answers start from text_response(), which gives them the common headers. Health and
 * readiness come before the access check, so a probe gets its answer whoever asks. The order
 * matters: static files are tried last, for paths nothing else claimed.
 */
#include "host/web/http_routes.h"

#include "host/web/cache_validators.h"
#include "host/web/catalog_routes.h"
#include "host/web/page_route.h"
#include "host/web/security_headers.h"
#include "host/web/static_files.h"

namespace host::web {

namespace http = boost::beast::http;
using platform::settings::AuthMode;

HttpResponse text_response(const HttpRequest& request, http::status status, std::string body,
                           std::string_view content_type) {
  HttpResponse response{status, request.version()};
  response.set(http::field::server, "lumara");
  response.set(http::field::content_type,
               boost::beast::string_view(content_type.data(), content_type.size()));
  add_security_headers(response);
  response.keep_alive(request.keep_alive());
  response.body() = std::move(body);
  // Sets the content length from the body, so it has to follow the body's assignment. Code that
  // changes the body later must set the length again, as respond() does for HEAD.
  response.prepare_payload();
  return response;
}

namespace {

// Tells a missing header (nullopt) from an empty one. The view points into the request and is
// valid only as long as that is.
std::optional<std::string_view> header(const HttpRequest& request, http::field field) {
  auto it = request.find(field);
  if (it == request.end()) {
    return std::nullopt;
  }
  return std::string_view(it->value().data(), it->value().size());
}

// A file of the client, with validators: the browser keeps its copy and asks again each time
// (no-cache), and a copy that is still current is answered 304 without the body.
HttpResponse file_response(const HttpRequest& request, const std::filesystem::path& file) {
  std::optional<std::string> content = read_whole_file(file);
  std::error_code error;
  std::filesystem::file_time_type written = std::filesystem::last_write_time(file, error);
  if (!content || error) {
    return text_response(request, http::status::not_found, "Not found\n");
  }
  // Taken before the content is moved into the answer. The file is read in full even when the
  // answer turns out to be a 304.
  CacheValidators validators = validators_for(*content, std::chrono::file_clock::to_sys(written));
  bool current = still_current(header(request, http::field::if_none_match),
                               header(request, http::field::if_modified_since), validators);
  HttpResponse response = current ? text_response(request, http::status::not_modified, "")
                                  : text_response(request, http::status::ok, std::move(*content),
                                                  content_type_for(file));
  if (current) {
    // This type was not chosen for the file, and a browser may take the headers of a 304 over into
    // its stored copy.
    response.erase(http::field::content_type);
  }
  response.set(http::field::cache_control, "no-cache");
  response.set(http::field::etag, validators.etag);
  response.set(http::field::last_modified, validators.last_modified);
  return response;
}

// 200 while every listed repository answers and the host is not stopping, so that a balancer
// sends new pages elsewhere otherwise. Never waits for the repositories.
HttpResponse readiness_response(ServerState& state, const HttpRequest& request) {
  // Comes first, so a stopping host is unready even while its repositories answer. A host without
  // a readiness check counts as ready.
  if (state.stopping) {
    return text_response(request, http::status::service_unavailable, "stopping\n");
  }
  Readiness::Verdict verdict =
      state.readiness ? state.readiness->verdict() : Readiness::Verdict{true, "no repositories"};
  HttpResponse response =
      text_response(request, verdict.ready ? http::status::ok : http::status::service_unavailable,
                    (verdict.ready ? "ready: " : "not ready: ") + verdict.reason + "\n");
  response.set(http::field::cache_control, "no-store");
  return response;
}

// Without a '?' find() gives npos and the whole target is kept; "/ws?x=1" gives "/ws".
std::string_view path_of(std::string_view target) {
  return target.substr(0, target.find('?'));
}

HttpResponse refusal(const HttpRequest& request, const Access& access) {
  return text_response(request, access.status, access.reason + "\n");
}

// On the main listener the metrics are absent for everyone when they are served apart, and
// otherwise need access. The metrics listener does not consult the access verdict.
HttpResponse metrics_response(ServerState& state, const HttpRequest& request, const Access& access,
                              ListenerRole role) {
  if (role == ListenerRole::Main && state.metrics_apart) {
    return text_response(request, http::status::not_found, "Not found\n");
  }
  if (role == ListenerRole::Main && !access.allowed) {
    return refusal(request, access);
  }
  size_t idle_pooled = state.pool ? state.pool->idle_count() : 0;
  HttpResponse response =
      text_response(request, http::status::ok, state.metrics.to_text(idle_pooled),
                    "text/plain; version=0.0.4; charset=utf-8");
  response.set(http::field::cache_control, "no-store");
  return response;
}

HttpResponse route(ServerState& state, const HttpRequest& request,
                   const boost::asio::ip::address& peer, ListenerRole role) {
  std::string_view target(request.target().data(), request.target().size());
  std::string_view path = path_of(target);
  // On the metrics listener "/launch" is a path like any other: a POST gets 405 there, a GET 404.
  bool launch = role == ListenerRole::Main && path == "/launch";
  // A launch takes POST alone and everything else GET or HEAD, so GET /launch on the main listener
  // gets 405 with "Allow: POST", and POST /form gets 405 with "Allow: GET, HEAD".
  if (launch ? request.method() != http::verb::post
             : request.method() != http::verb::get && request.method() != http::verb::head) {
    HttpResponse response =
        text_response(request, http::status::method_not_allowed, "Method not allowed\n");
    response.set(http::field::allow, launch ? "POST" : "GET, HEAD");
    return response;
  }
  if (path == "/healthz") {
    return text_response(request, http::status::ok, "ok\n");
  }
  if (path == "/readyz") {
    return readiness_response(state, request);
  }
  Access access = check_access(state.access, peer, request);
  if (path == "/metrics") {
    return metrics_response(state, request, access, role);
  }
  // From here on only the main listener is served; the metrics listener knows just the three paths
  // above.
  if (role == ListenerRole::Metrics) {
    return text_response(request, http::status::not_found, "Not found\n");
  }
  // The verdict is handed on rather than applied here, as for the document page below; the catalog
  // is refused on the spot.
  if (launch) {
    return launch_ticket_response(state, request, access);
  }
  if (path == "/") {
    HttpResponse moved = text_response(request, http::status::found, "See form\n");
    // The base is joined as it stands, so it must end in a slash: "/app/" leads to "/app/form".
    moved.set(http::field::location, state.base + "form");
    return moved;
  }
  if (is_catalog_target(target)) {
    if (!access.allowed) {
      return refusal(request, access);
    }
    return catalog_response(state, request);
  }
  if (is_document_page(target)) {
    // A draining host hands out no new page: a balancer tries the next host.
    if (state.stopping) {
      HttpResponse draining =
          text_response(request, http::status::service_unavailable, "The server is stopping\n");
      draining.set(http::field::retry_after, "1");
      return draining;
    }
    return document_page_response(state, request, access);
  }
  if (std::optional<std::filesystem::path> file = resolve_static_file(state.web_root, target)) {
    return file_response(request, *file);
  }
  return text_response(request, http::status::not_found, "Not found\n");
}

}  // namespace

// The character after "/form" decides: "/form", "/form?a=1" and "/form/x" match, "/forms" does
// not. A target shorter than the prefix just compares unequal, since substr() cuts to what is
// there.
bool is_document_page(std::string_view target) {
  constexpr std::string_view kForm = "/form";
  if (target.substr(0, kForm.size()) != kForm) {
    return false;
  }
  if (target.size() == kForm.size()) {
    return true;
  }
  char next = target[kForm.size()];
  return next == '?' || next == '/' || next == '%';
}

bool is_page_socket(std::string_view target) {
  return path_of(target) == "/ws";
}

// HEAD is routed like GET and loses its body only here, so its headers match those of the GET. The
// length is read before the body is cleared: HEAD /healthz says 3, for "ok\n", and sends nothing.
// A 304 is left alone, since its empty body says nothing about the size of the file.
HttpResponse respond(ServerState& state, const HttpRequest& request,
                     const boost::asio::ip::address& peer, ListenerRole role) {
  HttpResponse response = route(state, request, peer, role);
  if (request.method() == http::verb::head && response.result() != http::status::not_modified) {
    size_t length = response.body().size();
    response.body().clear();
    response.content_length(length);
  }
  return response;
}

}  // namespace host::web
