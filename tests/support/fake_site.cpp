/*
 * Keeps the host's state in plain members that tests set and the document reads back through the
 * site's interface. What happens meanwhile goes into three lists, for message boxes, queries and
 * changes, which grow until clear_records empties them together.
 */
#include "fake_site.h"

namespace lumara::testing {

FakeSite::FakeSite() {
  settings_.routing.allow_unlisted = false;
  environment_.routing.allow_unlisted = false;
  // The callback holds this, which stays valid because a FakeSite cannot be copied.
  environment_.on_query = [this](const std::string& sql) { queries_.push_back(sql); };
}

void FakeSite::set_dpi(double dpi) {
  settings_.dpi = dpi;
  // 96 dpi gives 1440 / 96 = 15 twips per pixel, the default; 120 dpi gives 12.
  float twips = static_cast<float>(1440.0 / dpi);
  set_twips_per_pixel(twips, twips);
}

void FakeSite::set_twips_per_pixel(float x, float y) {
  twips_per_pixel_x_ = x;
  twips_per_pixel_y_ = y;
}

void FakeSite::set_client_size(float width_twips, float height_twips) {
  client_width_ = width_twips;
  client_height_ = height_twips;
}

void FakeSite::route(const Repository& repository, const std::string& name) {
  repository.route(settings_.routing, name);
  repository.route(environment_.routing, name);
}

std::vector<std::string> FakeSite::message_box_texts() const {
  std::vector<std::string> texts;
  for (const RecordedMessageBox& box : message_boxes_) {
    texts.push_back(box.text);
  }
  return texts;
}

void FakeSite::clear_records() {
  message_boxes_.clear();
  queries_.clear();
  changes_.clear();
}

void FakeSite::on_change(const platform::forms::Change& change) {
  changes_.push_back(change);
}

void FakeSite::show_message_box(const std::string& text, const std::string& title) {
  message_boxes_.push_back({text, title});
  if (on_message_box) {
    on_message_box(text);
  }
}

}  // namespace lumara::testing
