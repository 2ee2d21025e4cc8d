/*
 * Makes the directory with mkdtemp, which replaces the six X characters in place and gives access
 * to the owner alone; the destructor ignores filesystem errors while deleting.
 */
#include "support/platform/temp_directory.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace lumara::testing {

TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumara-test.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory from " + pattern);
  }
  path_ = pattern;
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace lumara::testing
