/*
 * Checks a launch template and fills in its placeholders once, in the constructor, and keeps the
 * resulting items. Launch strings and the connection string are then joined from those items
 * without further checks, so a bad template fails before the first window is drawn.
 */
#include "host/catalog/launch_template.h"

#include <stdexcept>

#include "platform/data/connection_string.h"

namespace host::catalog {

namespace {

constexpr size_t kItems = 7;
constexpr std::string_view kWindow = "{window}";

// Empty items are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty item. For
// the last item bar is npos, and the oversized length makes substr run to the end of the text.
std::vector<std::string> split_items(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    items.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) {
      return items;
    }
    start = bar + 1;
  }
}

// The search goes on behind the inserted text, so a replacement that contains the placeholder is
// not replaced again and the loop ends. The placeholder must not be empty.
void replace_all(std::string& text, std::string_view what, std::string_view with) {
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

// The bar at the end makes the empty seventh item the constructor counts. There is no {password}
// here, so item 3 stays empty.
std::string LaunchTemplate::default_text(const RepositorySource& source) {
  return "{window}|0|||" + source.db_type() + "|{source}|";
}

LaunchTemplate::LaunchTemplate(const std::string& text, const RepositorySource& source,
                               const std::string& password) {
  // Placeholders are filled after the split, so the item count below would not notice a bar
  // brought in by a value. It would shift the later items when the launch string is split again.
  if (password.find('|') != std::string::npos) {
    throw std::invalid_argument("the password holds a \"|\", which a launch string cannot carry");
  }
  if (source.name.find('|') != std::string::npos) {
    throw std::invalid_argument(
        "the source's name holds a \"|\", which a launch string cannot carry");
  }
  items_ = split_items(text);
  if (items_.size() != kItems) {
    throw std::invalid_argument("the launch template needs seven \"|\"-separated items, not " +
                                std::to_string(items_.size()));
  }
  if (items_[0] != kWindow) {
    throw std::invalid_argument("the launch template's first item must be {window}");
  }
  for (size_t i = 1; i < kItems; ++i) {
    std::string& item = items_[i];
    // Tested before the source's name goes in, so the test concerns the template's own text and
    // not the name.
    if (item.find(kWindow) != std::string::npos) {
      throw std::invalid_argument("{window} may stand only in the first item");
    }
    replace_all(item, "{source}", source.name);
    // The password goes in last, so that nothing in it is taken for a placeholder.
    if (i == 3) {
      // Item 3 is the password's place in a launch string. A {password} in another item stays as
      // it is written.
      replace_all(item, "{password}", password);
    }
  }
}

// For window 12 and the default template of a data source named crm this gives
// "12|0|||oracle|crm|". Item 0 is just the checked marker, and the number takes its place.
std::string LaunchTemplate::launch_string(int32_t window) const {
  std::string out = std::to_string(window);
  for (size_t i = 1; i < kItems; ++i) {
    out += "|" + items_[i];
  }
  return out;
}

std::string LaunchTemplate::connection_string() const {
  // User name, password, database type and source name, in the order WindowCatalog::windows_of
  // passes them, then the seventh item.
  return platform::data::ole_db_connection_string(items_[2], items_[3], items_[4], items_[5],
                                                  items_[6]);
}

}  // namespace host::catalog
