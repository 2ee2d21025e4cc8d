#pragma once
// The catalogue's listing of the stored windows of each repository the operator names: read
// whole with a few fixed queries, kept for a while, and searched, sorted and paged in memory,
// so that no text of a request ever reaches SQL and a large repository is read once, not once
// per page.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/catalog/repository_source.h"
#include "host/catalog/stored_window.h"
#include "platform/settings/settings.h"

namespace host::catalog {

struct CatalogQuery {
  std::string source;
  std::string search;       // matches a part of the title (ASCII letters in any case), or the
                            // beginning of the id or objid
  std::string sort = "id";  // id, objid, title, width, height, controls, tabs, variants
  bool descending = false;
  size_t page = 1;  // from 1
  size_t per_page = 50;
};

struct CatalogPage {
  size_t total = 0;     // windows of the source
  size_t matching = 0;  // of them, those the search finds
  size_t page = 1;
  size_t per_page = 50;
  std::vector<StoredWindow> windows;  // this page's
};

class WindowCatalog {
 public:
  // Throws std::invalid_argument when a source is not a listed data source or server.
  WindowCatalog(const platform::settings::CatalogSettings& settings,
                const platform::data::DataRouting& routing);

  const std::vector<RepositorySource>& sources() const { return sources_; }
  const RepositorySource* find(const std::string& name) const;
  static bool known_sort(const std::string& key);

  // Throws std::invalid_argument for an unknown source or sort key, std::runtime_error when the
  // repository cannot be read (the driver's text, never the password).
  CatalogPage page(const CatalogQuery& query);
  // The window of a source with this launch number, if the listing has it.
  std::optional<StoredWindow> window(const std::string& source, int32_t launch_number);

  // The launch string that opens a window with the catalogue's login, without the password.
  std::string launch_string(const RepositorySource& source, int32_t launch_number,
                            bool with_password = false) const;

 private:
  struct Listing {
    std::mutex reading;  // one reader per source at a time
    std::chrono::steady_clock::time_point read_at;
    std::shared_ptr<const std::vector<StoredWindow>> windows;
  };
  std::shared_ptr<const std::vector<StoredWindow>> windows_of(const RepositorySource& source);

  platform::settings::CatalogSettings settings_;
  platform::data::DataRouting routing_;
  std::vector<RepositorySource> sources_;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Listing>> listings_;
};

}  // namespace host::catalog
