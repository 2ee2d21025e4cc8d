/*
 * Answers a thumbnail request in three steps: the listing confirms that the window exists, the
 * cache returns a kept image or grants a drawing slot, and a miss is drawn through a headless
 * site. The component library and the picture drawer are started by the first drawing and then
 * shared by later ones, as is the connection pool.
 */
#include "host/catalog/catalog_service.h"

#include "host/headless/headless_site.h"
#include "host/shared/screen_scale.h"

namespace host::catalog {

namespace {
constexpr double kThumbnailScale = 0.25;
constexpr size_t kMegabyte = size_t{1024} * 1024;
}  // namespace

CatalogService::CatalogService(const platform::settings::Settings& settings,
                               std::string component_path, std::filesystem::path web_root)
    : settings_(settings),
      component_path_(std::move(component_path)),
      web_root_(std::move(web_root)),
      listing_(settings.catalog, settings.routing),
      thumbnails_(static_cast<size_t>(settings.catalog.thumbnail_cache_mb) * kMegabyte,
                  settings.catalog.thumbnail_jobs),
      pool_(platform::data::make_connection_pool(settings.pool)) {}

// Members are destroyed in reverse order of declaration, so pictures_ goes before library_, which
// it was built from. Keep that order in the header.
CatalogService::~CatalogService() = default;

WindowPictures& CatalogService::pictures() {
  // Held during the whole start, so that two first thumbnails do not start two drawers. If the
  // start throws, pictures_ stays empty and the next call tries again, with library_ kept if it
  // was already loaded.
  std::lock_guard lock(starting_);
  if (!pictures_) {
    if (!library_) {
      library_.emplace(component_path_.empty() ? lumara::host::ComponentLibrary::registered()
                                               : lumara::host::ComponentLibrary(component_path_));
    }
    pictures_ = std::make_unique<WindowPictures>(*library_, settings_, web_root_);
  }
  return *pictures_;
}

std::optional<ThumbnailCache::Result> CatalogService::thumbnail(const std::string& source_name,
                                                                int32_t number) {
  const RepositorySource* source = listing_.find(source_name);
  // Checked before the cache, so a request for an unknown window takes no drawing slot.
  if (source == nullptr || !listing_.window(source_name, number)) {
    return std::nullopt;
  }
  // The number holds no line break, so the last one in the key divides name from number and two
  // windows cannot share a key.
  std::string key = source_name + "\n" + std::to_string(number);
  // Runs on a cache miss, within get(), so the captured references are still valid. An exception
  // from it reaches the caller of thumbnail().
  return thumbnails_.get(key, [&] {
    headless::HeadlessSiteOptions site;
    site.address = "http://localhost/form?p=" +
                   listing_.launch_string(*source, number, /*with_password=*/true);
    site.twips_per_pixel = shared::twips_per_pixel_for_dpi(settings_.dpi.value_or(96.0));
    site.pool = pool_;
    return pictures().draw(site, kThumbnailScale).png;
  });
}

}  // namespace host::catalog
