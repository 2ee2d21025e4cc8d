#pragma once
// The site a web page's document lives in: the page's address and client size, the screen of
// the settings, and the change stream and message boxes handed to the document's runner.

#include <string>

#include "platform/component/site.h"

namespace host::web {

// What the site passes on: implemented by the document's runner.
class PageSiteOwner {
 public:
  virtual ~PageSiteOwner() = default;
  virtual void on_change(const platform::forms::Change& change) = 0;
  virtual void show_message_box(const std::string& text, const std::string& title) = 0;
};

struct PageGeometry {
  std::string address;
  float twips_per_pixel = 15.0f;
  float client_width = 0;   // twips
  float client_height = 0;  // twips
};

class PageSite : public platform::component::Site {
 public:
  PageSite(PageSiteOwner& owner, PageGeometry geometry,
           const platform::settings::Settings& settings, platform::data::DataEnvironment data)
      : owner_(owner),
        geometry_(std::move(geometry)),
        settings_(settings),
        data_(std::move(data)) {}

  float twips_per_pixel_x() override { return geometry_.twips_per_pixel; }
  float twips_per_pixel_y() override { return geometry_.twips_per_pixel; }
  float client_width() override { return geometry_.client_width; }
  float client_height() override { return geometry_.client_height; }
  // The page's client area changed size; called only from the document's work.
  void set_client_size(float width_twips, float height_twips) {
    geometry_.client_width = width_twips;
    geometry_.client_height = height_twips;
  }
  void on_change(const platform::forms::Change& change) override { owner_.on_change(change); }
  void show_message_box(const std::string& text, const std::string& title) override {
    owner_.show_message_box(text, title);
  }
  std::string dir_list_directory() override { return settings_.dir_list_directory; }

  std::string location_url() override { return geometry_.address; }
  const platform::settings::Settings& settings() override { return settings_; }
  const platform::data::DataEnvironment& data_environment() override { return data_; }

 private:
  PageSiteOwner& owner_;
  PageGeometry geometry_;
  const platform::settings::Settings& settings_;
  platform::data::DataEnvironment data_;
};

}  // namespace host::web
