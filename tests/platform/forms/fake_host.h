#pragma once
// A form host that records every change and message box, for the forms tests.

#include <string>
#include <utility>
#include <vector>

#include "platform/forms/form_host.h"
#include "support/platform/change_json.h"

namespace platform::forms::testing {

class FakeHost : public FormHost {
 public:
  explicit FakeHost(std::string dir_list_directory = {})
      : directory(std::move(dir_list_directory)) {}

  float twips_per_pixel_x() override { return 15; }
  float twips_per_pixel_y() override { return 15; }
  float client_width() override { return 9000; }
  float client_height() override { return 6000; }
  void on_change(const Change& change) override { changes.push_back(change); }
  void show_message_box(const std::string& text, const std::string& title) override {
    boxes.emplace_back(text, title);
    boxes_seen_by_then = changes.size();
    if (cancel_boxes) throw Cancelled{};
  }
  std::string dir_list_directory() override { return directory; }

  // The changes recorded since the last call, as their JSON, and forgets them.
  std::vector<nlohmann::json> take_json() {
    std::vector<nlohmann::json> out;
    for (const Change& c : changes) out.push_back(change_json(c));
    changes.clear();
    return out;
  }

  std::vector<Change> changes;
  std::vector<std::pair<std::string, std::string>> boxes;
  size_t boxes_seen_by_then = 0;
  bool cancel_boxes = false;
  std::string directory;
};

}  // namespace platform::forms::testing
