/*
 * Answers the HTTP requests under /catalog: the HTML page, the JSON list of stored windows, the
 * window thumbnails and the page's other static files. catalog_response picks the branch by path
 * and parses the query for the two data routes; windows_listing and thumbnail then check their
 * parameters before they touch the catalogue service. Replies are built by answer, directly or
 * through problem for JSON errors, so they share the same security and caching headers. Exceptions
 * from reading a repository or drawing a picture are logged with secrets removed, and the client
 * gets a fixed text.
 */
#include "host/web/catalog_routes.h"

#include <charconv>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "host/catalog/catalog_service.h"
#include "host/web/log_safety.h"
#include "host/web/query_parameters.h"
#include "host/web/security_headers.h"
#include "host/web/static_files.h"

namespace host::web {

namespace http = boost::beast::http;
namespace hc = host::catalog;
using nlohmann::json;

namespace {

constexpr std::string_view kCatalog = "/catalog";
// Counted in bytes and inclusive: a search of 200 bytes passes, one of 201 gets a 400.
constexpr size_t kLongestSearch = 200;
constexpr size_t kHighestPage = 1000000;

// Without a '?' find gives npos and substr keeps the whole target; "/catalog/windows?page=2" gives
// "/catalog/windows". The result is a view into target and must not outlive it.
std::string_view path_of(std::string_view target) {
  return target.substr(0, target.find('?'));
}

// Sets no-store as the default; a caller that wants caching replaces the header on the returned
// response, as thumbnail does.
HttpResponse answer(const HttpRequest& request, http::status status, std::string body,
                    std::string_view content_type) {
  HttpResponse response{status, request.version()};
  response.set(http::field::server, "lumara");
  response.set(http::field::content_type,
               boost::beast::string_view(content_type.data(), content_type.size()));
  add_security_headers(response);
  response.set(http::field::cache_control, "no-store");
  response.keep_alive(request.keep_alive());
  response.body() = std::move(body);
  // Derives the length header from the body, so it has to come after the body is set.
  response.prepare_payload();
  return response;
}

// dump() is strict here and throws on invalid UTF-8. Callers pass fixed literals; text from a
// repository or an exception goes to the log instead.
HttpResponse problem(const HttpRequest& request, http::status status, const std::string& text) {
  return answer(request, status, json{{"error", text}}.dump(), "application/json; charset=utf-8");
}

// Accepts a text only if the number takes up all of it: "12x" parses as 12 but stops before the
// end, so it gives nullopt, as do "", " 5", "+5" and a value too large for T. A minus sign is read
// for int32_t but refused for size_t.
template <typename T>
std::optional<T> whole_number(const std::string& text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

json window_json(const hc::WindowCatalog& catalog, const hc::RepositorySource& source,
                 const hc::StoredWindow& w) {
  // An absent number becomes JSON null, so the key is still in the row.
  auto maybe = [](const std::optional<int32_t>& n) { return n ? json(*n) : json(); };
  json row = {
      {"id", maybe(w.id)},        {"objid", maybe(w.objid)}, {"title", w.title},
      {"width", w.width_px},      {"height", w.height_px},   {"controls", w.controls},
      {"tab_pages", w.tab_pages}, {"variants", w.variants},  {"configurations", w.configurations},
      {"problem", w.problem}};
  // The keys "number" and "open" exist only for a window that has a launch number and no recorded
  // problem; the page can tell from their absence that there is nothing to open. The link is
  // relative, so from /catalog it leads to /form.
  if (auto number = w.launch_number(); number && w.problem.empty()) {
    row["number"] = *number;
    row["open"] = "form?p=" + catalog.launch_string(source, *number);
  }
  return row;
}

HttpResponse windows_listing(hc::CatalogService& service, const HttpRequest& request,
                             const std::map<std::string, std::string>& params) {
  hc::WindowCatalog& catalog = service.listing();
  auto param = [&](const char* name, const std::string& fallback) {
    auto it = params.find(name);
    return it == params.end() ? fallback : it->second;
  };
  // Must precede the default for "source" below, which takes front() of this list.
  if (catalog.sources().empty()) {
    return problem(request, http::status::not_found, "no sources");
  }
  hc::CatalogQuery query;
  query.source = param("source", catalog.sources().front().name);
  query.search = param("q", "");
  query.sort = param("sort", "id");
  // Anything but exactly "desc" sorts ascending; an unknown direction is no error, unlike an
  // unknown sort key.
  query.descending = param("dir", "asc") == "desc";
  auto page = whole_number<size_t>(param("page", "1"));
  auto per_page = whole_number<size_t>(param("per_page", "50"));
  // The two empty checks come first because the later ones dereference the values. Pages count
  // from 1, so 0 is refused.
  if (!page || !per_page || *page == 0 || *page > kHighestPage || *per_page == 0) {
    return problem(request, http::status::bad_request, "page and per_page are whole numbers");
  }
  if (query.search.size() > kLongestSearch) {
    return problem(request, http::status::bad_request, "the search text is too long");
  }
  const hc::RepositorySource* source = catalog.find(query.source);
  if (source == nullptr) {
    return problem(request, http::status::not_found, "no such source");
  }
  if (!hc::WindowCatalog::known_sort(query.sort)) {
    return problem(request, http::status::bad_request, "no such sort key");
  }
  query.page = *page;
  query.per_page = *per_page;
  // Declared outside the try so that only the repository read is guarded and the rows can be built
  // after it.
  hc::CatalogPage found;
  try {
    found = catalog.page(query);
  } catch (const std::exception& error) {
    spdlog::warn("catalogue: cannot read {}: {}", without_secrets(source->name),
                 without_secrets(error.what()));
    // A failed read is reported as 503, a condition that may pass, and not as a fault of the
    // request.
    return problem(request, http::status::service_unavailable, "the repository cannot be read now");
  }
  json sources = json::array();
  for (const auto& s : catalog.sources()) {
    sources.push_back(s.name);
  }
  json windows = json::array();
  for (const hc::StoredWindow& w : found.windows) {
    windows.push_back(window_json(catalog, *source, w));
  }
  json body = {{"source", source->name},     {"sources", sources}, {"total", found.total},
               {"matching", found.matching}, {"page", found.page}, {"per_page", found.per_page},
               {"windows", windows}};
  // Stored titles may hold bytes that are not valid UTF-8. The replace handler writes U+FFFD for
  // them, where the default would throw and lose the whole listing for one bad title.
  return answer(request, http::status::ok,
                body.dump(-1, ' ', false, json::error_handler_t::replace),
                "application/json; charset=utf-8");
}

HttpResponse thumbnail(hc::CatalogService& service, const HttpRequest& request,
                       const std::map<std::string, std::string>& params, bool enabled) {
  if (!enabled) {
    return problem(request, http::status::not_found, "thumbnails are off");
  }
  auto source = params.find("source");
  auto number = params.find("window");
  // Stays empty both when "window" is absent and when it is not a whole number, so one check below
  // covers both.
  std::optional<int32_t> window;
  if (number != params.end()) {
    window = whole_number<int32_t>(number->second);
  }
  if (source == params.end() || !window) {
    return problem(request, http::status::bad_request, "source and window are needed");
  }
  try {
    std::optional<hc::ThumbnailCache::Result> picture = service.thumbnail(source->second, *window);
    if (!picture) {
      return problem(request, http::status::not_found, "no such window");
    }
    // Tested before png is dereferenced, as a busy result is answered without a picture.
    // Retry-After asks the browser to try again in one second.
    if (picture->outcome == hc::ThumbnailCache::Outcome::Busy) {
      HttpResponse busy =
          problem(request, http::status::service_unavailable, "thumbnails are being drawn");
      busy.set(http::field::retry_after, "1");
      return busy;
    }
    HttpResponse image = answer(request, http::status::ok, *picture->png, "image/png");
    // Replaces the no-store set by answer: the browser may reuse the picture for 300 seconds,
    // while "private" keeps it out of shared caches.
    image.set(http::field::cache_control, "private, max-age=300");
    return image;
  } catch (const std::exception& error) {
    spdlog::warn("catalogue: no thumbnail for window {}: {}", *window,
                 without_secrets(error.what()));
    return problem(request, http::status::internal_server_error, "the thumbnail failed");
  }
}

}  // namespace

// The slash in the prefix matters: "/catalog", "/catalog?q=a" and "/catalog/x" match, but
// "/catalogue" does not.
bool is_catalog_target(std::string_view target) {
  std::string_view path = path_of(target);
  return path == kCatalog || path.starts_with("/catalog/");
}

HttpResponse catalog_response(ServerState& state, const HttpRequest& request) {
  std::string_view target(request.target().data(), request.target().size());
  // A null service means the catalogue is off; the check comes first because the routes below
  // dereference it.
  if (state.catalog == nullptr) {
    return answer(request, http::status::not_found, "Not found\n", "text/plain; charset=utf-8");
  }
  std::string_view path = path_of(target);
  if (path == kCatalog) {
    std::optional<std::string> page = read_whole_file(state.web_root / "catalog" / "index.html");
    if (!page) {
      return problem(request, http::status::not_found, "no catalogue page");
    }
    return answer(request, http::status::ok, std::move(*page), "text/html; charset=utf-8");
  }
  // These two paths are matched before the static files, so a file of the same name under the web
  // root would not be served.
  if (path == "/catalog/windows" || path == "/catalog/thumbnail") {
    auto params = query_parameters(target);
    if (!params) {
      return problem(request, http::status::bad_request, "malformed query");
    }
    if (path == "/catalog/windows") {
      return windows_listing(*state.catalog, request, *params);
    }
    return thumbnail(*state.catalog, request, *params, state.settings->catalog.thumbnails);
  }
  // A target that resolves to no file and a file that cannot be read both fall through to the same
  // plain 404.
  if (auto file = resolve_static_file(state.web_root, target)) {
    std::optional<std::string> content = read_whole_file(*file);
    if (content) {
      return answer(request, http::status::ok, std::move(*content), content_type_for(*file));
    }
  }
  return answer(request, http::status::not_found, "Not found\n", "text/plain; charset=utf-8");
}

}  // namespace host::web
