/*
 * Resolves the configured sources at construction and reads a source's windows when they are first
 * asked for. Both page and window go through windows_of, which keeps one listing per source and
 * reads it again once it is too old. Searching, sorting and paging then work on that listing in
 * memory. Each listing has its own lock, so a slow repository holds up requests for itself but not
 * those for other sources.
 */
#include "host/catalog/window_catalog.h"

#include <algorithm>
#include <stdexcept>

#include "host/catalog/repository_windows.h"
#include "platform/data/connection.h"
#include "platform/data/connection_string.h"
#include "platform/runtime/ascii_case.h"

namespace host::catalog {

namespace {

constexpr int kConnectionTimeoutSeconds = 10;
constexpr size_t kMostPerPage = 200;

bool contains_ignoring_case(std::string_view text, std::string_view part) {
  // An empty search must match everything. Without this test an empty title would not match, since
  // std::search would return begin, which equals end there.
  if (part.empty()) {
    return true;
  }
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
    using platform::runtime::ascii_lower;
    return ascii_lower(a) == ascii_lower(b);
  });
  return it != text.end();
}

// Compares decimal digits from the left: "26" finds 268436310 but not 1026. A missing number
// matches nothing, not even an empty search.
bool number_starts_with(const std::optional<int32_t>& n, std::string_view digits) {
  return n && std::to_string(*n).starts_with(digits);
}

bool matches(const StoredWindow& w, std::string_view search) {
  return contains_ignoring_case(w.title, search) || number_starts_with(w.id, search) ||
         number_starts_with(w.objid, search);
}

// A missing number sorts before every number.
int64_t sortable(const std::optional<int32_t>& n) {
  // INT64_MIN lies below every int32_t, so a missing number cannot tie with a real one.
  return n ? static_cast<int64_t>(*n) : INT64_MIN;
}

// An unlisted key falls through to the id. page() refuses such keys first through known_sort, so a
// new key must be added in both places.
bool less_by(const std::string& key, const StoredWindow& a, const StoredWindow& b) {
  if (key == "objid") {
    return sortable(a.objid) < sortable(b.objid);
  }
  if (key == "title") {
    // Compares bytes, so "Zebra" comes before "apple", although the search ignores case.
    return a.title < b.title;
  }
  if (key == "width") {
    return a.width_px < b.width_px;
  }
  if (key == "height") {
    return a.height_px < b.height_px;
  }
  if (key == "controls") {
    return a.controls < b.controls;
  }
  if (key == "tabs") {
    return a.tab_pages < b.tab_pages;
  }
  if (key == "variants") {
    return a.variants < b.variants;
  }
  return sortable(a.id) < sortable(b.id);
}

}  // namespace

WindowCatalog::WindowCatalog(const platform::settings::CatalogSettings& settings,
                             const platform::data::DataRouting& routing)
    : settings_(settings), routing_(routing) {
  for (const std::string& name : settings.sources) {
    sources_.push_back(find_source(routing, name));
  }
  // The map gets all its entries here and no later ones, so at() in windows_of finds each source
  // of this catalogue. A name configured twice shares one listing.
  for (const RepositorySource& source : sources_) {
    listings_.emplace(source.name, std::make_unique<Listing>());
  }
}

// The pointer leads into sources_, which does not change after construction, so it is valid as
// long as the catalogue is.
const RepositorySource* WindowCatalog::find(const std::string& name) const {
  for (const RepositorySource& source : sources_) {
    if (source.name == name) {
      return &source;
    }
  }
  return nullptr;
}

bool WindowCatalog::known_sort(const std::string& key) {
  static const std::vector<std::string> kKeys = {"id",     "objid",    "title", "width",
                                                 "height", "controls", "tabs",  "variants"};
  return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

// Builds the seven items LaunchTemplate also uses. Window 12 of data source crm with user reader
// gives "12|0|reader||oracle|crm|"; the password, when wanted, fills the empty fourth item.
std::string WindowCatalog::launch_string(const RepositorySource& source, int32_t launch_number,
                                         bool with_password) const {
  return std::to_string(launch_number) + "|0|" + settings_.user_name + "|" +
         (with_password ? settings_.password : "") + "|" + source.db_type() + "|" + source.name +
         "|";
}

std::shared_ptr<const std::vector<StoredWindow>> WindowCatalog::windows_of(
    const RepositorySource& source) {
  Listing* listing = nullptr;
  {
    // mutex_ covers just the map lookup. Holding it during the read would make every source wait
    // for one repository.
    std::lock_guard lock(mutex_);
    listing = listings_.at(source.name).get();
  }
  // Held through the whole read: others asking for the same source wait here and then find the
  // fresh listing instead of querying again.
  std::lock_guard reading(listing->reading);
  auto now = std::chrono::steady_clock::now();
  // windows is null until the first read succeeds. With refresh_seconds at 300, a listing 299
  // seconds old is served and one 300 seconds old is read again.
  if (listing->windows &&
      now - listing->read_at < std::chrono::seconds(settings_.refresh_seconds)) {
    return listing->windows;
  }
  platform::data::DataEnvironment environment;
  environment.routing = routing_;
  platform::data::Connection connection(environment);
  connection.set_connection_string(platform::data::ole_db_connection_string(
      settings_.user_name, settings_.password, source.db_type(), source.name, ""));
  connection.set_connection_timeout(kConnectionTimeoutSeconds);
  connection.open();
  // Filled apart and stored once both steps have succeeded. If a query throws, the old listing and
  // its time stay as they were, and the next call tries to read again.
  auto windows = std::make_shared<std::vector<StoredWindow>>(read_windows(connection));
  count_window_contents(connection, *windows);
  listing->windows = std::move(windows);
  // now was taken before connecting, so the time spent reading counts towards the listing's age.
  listing->read_at = now;
  return listing->windows;
}

CatalogPage WindowCatalog::page(const CatalogQuery& query) {
  const RepositorySource* source = find(query.source);
  if (source == nullptr) {
    throw std::invalid_argument("no such source in the catalogue");
  }
  if (!known_sort(query.sort)) {
    throw std::invalid_argument("no such sort key");
  }
  // The pointers in found lead into this vector, so all must be held until the page's rows are
  // copied. A refresh meanwhile puts a new vector in the listing and leaves this one alone.
  std::shared_ptr<const std::vector<StoredWindow>> all = windows_of(*source);

  std::vector<const StoredWindow*> found;
  found.reserve(all->size());
  for (const StoredWindow& w : *all) {
    if (matches(w, query.search)) {
      found.push_back(&w);
    }
  }
  // Rows with equal keys keep the repository's order, so they do not move between pages of one
  // listing. Descending swaps the operands; negating the result instead would call equal rows less
  // than each other, which std::stable_sort does not allow.
  std::stable_sort(found.begin(), found.end(), [&](const StoredWindow* a, const StoredWindow* b) {
    return query.descending ? less_by(query.sort, *b, *a) : less_by(query.sort, *a, *b);
  });

  CatalogPage out;
  out.total = all->size();
  out.matching = found.size();
  // Out-of-range requests are adjusted, not refused: 0 per page becomes 1, 1000 becomes 200, and
  // page 0 becomes page 1. The result carries the values used.
  out.per_page = std::clamp<size_t>(query.per_page, 1, kMostPerPage);
  out.page = std::max<size_t>(query.page, 1);
  // With 120 found and 50 per page, page 3 starts at index 100 and holds 20 rows. Page 4 starts at
  // 150 and is empty, with its counts still set.
  size_t first = (out.page - 1) * out.per_page;
  for (size_t i = first; i < found.size() && i < first + out.per_page; ++i) {
    out.windows.push_back(*found[i]);
  }
  return out;
}

std::optional<StoredWindow> WindowCatalog::window(const std::string& source_name,
                                                  int32_t launch_number) {
  const RepositorySource* source = find(source_name);
  if (source == nullptr) {
    return std::nullopt;
  }
  for (const StoredWindow& w : *windows_of(*source)) {
    // Rows sharing an id can share a launch number when their objid does not serve; the first in
    // the repository's order is then taken.
    if (w.problem.empty() && w.launch_number() == launch_number) {
      return w;
    }
  }
  return std::nullopt;
}

}  // namespace host::catalog
