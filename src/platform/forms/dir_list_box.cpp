/*
 * Lists the sub-directories of one directory for a control that shows them by name. A failed read
 * gives an empty list, not an error, and the result is kept until the next show_directory, so
 * later changes on disk do not appear.
 */
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/forms/controls.h"

namespace platform::forms {

namespace {

// The names of the sub-directories of dir, sorted; empty when dir cannot be read.
std::vector<std::string> sub_directories(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // The entry's own error code keeps one unreadable entry from ending the walk; it is just left
    // out.
    std::error_code type_ec;
    if (it->is_directory(type_ec)) {
      names.push_back(it->path().filename().string());
    }
  }
  // An error part way drops the names already gathered, so a partial listing is not shown as
  // whole.
  if (ec) {
    return {};
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

DirListBox::DirListBox(std::string name) : Control(ControlClass::DirListBox, std::move(name)) {}

void DirListBox::show_directory(const std::string& dir) {
  path_ = dir;
  entries_ = dir.empty() ? std::vector<std::string>{} : sub_directories(dir);
}

PropertyList DirListBox::properties() const {
  return box_properties({{Property::Path, path_}, {Property::Entries, entries_}});
}

}  // namespace platform::forms
