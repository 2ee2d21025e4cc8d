#pragma once
// Looking for a text in every file below some folders, as a check that a secret leaked nowhere.

#include <string>
#include <vector>

namespace platform::data::testing {

// The regular files below the roots (symbolic links not followed) that contain needle.
// Files that cannot be read are passed over.
std::vector<std::string> files_containing(const std::vector<std::string>& roots,
                                          const std::string& needle);

}  // namespace platform::data::testing
