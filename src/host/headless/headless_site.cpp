#include "host/headless/headless_site.h"

#include <utility>

namespace host::headless {

HeadlessSite::HeadlessSite(HeadlessSiteOptions options, platform::settings::Settings settings)
    : options_(std::move(options)), settings_(std::move(settings)) {
  data_.routing = settings_.routing;
  data_.pool = options_.pool ? options_.pool : platform::data::make_connection_pool(settings_.pool);
  if (options_.trace_queries) {
    data_.on_query = [this](const std::string& sql) { queries_.push_back(sql); };
  }
}

// Nobody is there to press OK: the box counts as closed the moment it is shown.
void HeadlessSite::show_message_box(const std::string& text, const std::string&) {
  message_boxes_.push_back(text);
}

}  // namespace host::headless
