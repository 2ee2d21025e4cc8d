#pragma once
// What the web host's catalogue pages stand on: the listing of every named repository and the
// thumbnails of its windows, drawn on demand by one headless browser and kept in memory.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/catalog/thumbnail_cache.h"
#include "host/catalog/window_catalog.h"
#include "host/catalog/window_pictures.h"
#include "platform/data/connection_pool.h"

namespace host::catalog {

class CatalogService {
 public:
  // Throws std::invalid_argument when a named source is not listed in the settings.
  CatalogService(const platform::settings::Settings& settings, std::string component_path,
                 std::filesystem::path web_root);
  ~CatalogService();

  WindowCatalog& listing() { return listing_; }

  // The window's thumbnail, or a Busy result when enough are being drawn already. nullopt
  // when the source has no such window. Throws std::runtime_error when drawing fails.
  std::optional<ThumbnailCache::Result> thumbnail(const std::string& source, int32_t number);

 private:
  WindowPictures& pictures();

  platform::settings::Settings settings_;
  std::string component_path_;
  std::filesystem::path web_root_;
  WindowCatalog listing_;
  ThumbnailCache thumbnails_;
  std::mutex starting_;
  std::optional<lumara::host::ComponentLibrary> library_;
  std::unique_ptr<WindowPictures> pictures_;  // started with the first thumbnail
  // The thumbnails' documents share one pool: a thumbnail after the first connects no more.
  std::shared_ptr<platform::data::ConnectionPool> pool_;
};

}  // namespace host::catalog
