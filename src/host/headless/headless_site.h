#pragma once
// The site a headless host gives its document: a fixed address, screen and client area; message
// boxes closed at once and recorded; the change stream applied to the host's own control tree;
// and, when tracing, every query text the document opens.

#include <memory>
#include <string>
#include <vector>

#include "host/shared/control_tree.h"
#include "platform/component/site.h"
#include "platform/data/connection_pool.h"

namespace host::headless {

struct HeadlessSiteOptions {
  std::string address;            // the document's LocationURL
  float twips_per_pixel = 15.0f;  // 1440 / dpi
  float client_width = 12000.0f;  // twips
  float client_height = 9000.0f;  // twips
  bool trace_queries = false;
  // The pool every document of a run shares, so that a window after the first reuses a
  // connection instead of connecting again; null: the site makes its own from the settings.
  std::shared_ptr<platform::data::ConnectionPool> pool;
};

class HeadlessSite : public platform::component::Site {
 public:
  HeadlessSite(HeadlessSiteOptions options, platform::settings::Settings settings);

  // FormHost
  float twips_per_pixel_x() override { return options_.twips_per_pixel; }
  float twips_per_pixel_y() override { return options_.twips_per_pixel; }
  float client_width() override { return options_.client_width; }
  float client_height() override { return options_.client_height; }
  void on_change(const platform::forms::Change& change) override { tree_.apply(change); }
  void show_message_box(const std::string& text, const std::string& title) override;
  std::string dir_list_directory() override { return settings_.dir_list_directory; }

  // Site
  std::string location_url() override { return options_.address; }
  const platform::settings::Settings& settings() override { return settings_; }
  const platform::data::DataEnvironment& data_environment() override { return data_; }

  const shared::ControlTree& tree() const { return tree_; }
  const std::vector<std::string>& message_boxes() const { return message_boxes_; }
  const std::vector<std::string>& queries() const { return queries_; }

 private:
  HeadlessSiteOptions options_;
  platform::settings::Settings settings_;
  platform::data::DataEnvironment data_;
  shared::ControlTree tree_;
  std::vector<std::string> message_boxes_;
  std::vector<std::string> queries_;
};

}  // namespace host::headless
