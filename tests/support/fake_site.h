#pragma once
// A host site for tests: a configurable address, screen and client area, settings and data
// environment; it records every message box (closing it at once), every change of the control
// tree and every query text a record set opens.

#include <functional>
#include <string>
#include <vector>

#include "platform/component/site.h"
#include "repo_fixture.h"

namespace lumara::testing {

struct RecordedMessageBox {
  std::string text;
  std::string title;
};

class FakeSite : public platform::component::Site {
 public:
  FakeSite();
  FakeSite(const FakeSite&) = delete;
  FakeSite& operator=(const FakeSite&) = delete;

  // Configuration; call before the document is made where it matters.
  void set_location_url(std::string url) { location_url_ = std::move(url); }
  // Twips per pixel become 1440 / dpi on both axes.
  void set_dpi(double dpi);
  void set_twips_per_pixel(float x, float y);
  void set_client_size(float width_twips, float height_twips);
  platform::settings::Settings& mutable_settings() { return settings_; }
  platform::data::DataEnvironment& mutable_data_environment() { return environment_; }
  // Routes the data source `name` to the repository, in the settings and the data environment.
  void route(const Repository& repository, const std::string& name = "repo");

  // Called with the text of each message box while it is open (after it was recorded).
  std::function<void(const std::string& text)> on_message_box;

  // What was recorded.
  const std::vector<RecordedMessageBox>& message_boxes() const { return message_boxes_; }
  std::vector<std::string> message_box_texts() const;
  const std::vector<std::string>& queries() const { return queries_; }
  const std::vector<platform::forms::Change>& changes() const { return changes_; }
  void clear_records();

  // Site.
  std::string location_url() override { return location_url_; }
  const platform::settings::Settings& settings() override { return settings_; }
  const platform::data::DataEnvironment& data_environment() override { return environment_; }
  float twips_per_pixel_x() override { return twips_per_pixel_x_; }
  float twips_per_pixel_y() override { return twips_per_pixel_y_; }
  float client_width() override { return client_width_; }
  float client_height() override { return client_height_; }
  void on_change(const platform::forms::Change& change) override;
  void show_message_box(const std::string& text, const std::string& title) override;
  std::string dir_list_directory() override { return settings_.dir_list_directory; }

 private:
  std::string location_url_ = "http://127.0.0.1/form";
  float twips_per_pixel_x_ = 15, twips_per_pixel_y_ = 15;
  float client_width_ = 12000, client_height_ = 9000;
  platform::settings::Settings settings_;
  platform::data::DataEnvironment environment_;
  std::vector<RecordedMessageBox> message_boxes_;
  std::vector<std::string> queries_;
  std::vector<platform::forms::Change> changes_;
};

}  // namespace lumara::testing
