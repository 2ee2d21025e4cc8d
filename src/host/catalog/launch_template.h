#pragma once
// The launch string every window of a bulk run is drawn with: seven "|"-separated items, the
// first "{window}". "{source}" stands for the source's name and "{password}" for a password
// handed over apart from the text (so it never stands on a command line).
//   default for a data source: {window}|0|||oracle|{source}|
//   default for a server:      {window}|0|||sql|{source}|

#include <cstdint>
#include <string>
#include <vector>

#include "host/catalog/repository_source.h"

namespace host::catalog {

class LaunchTemplate {
 public:
  // Throws std::invalid_argument with a message that never holds the password.
  LaunchTemplate(const std::string& text, const RepositorySource& source,
                 const std::string& password);
  static std::string default_text(const RepositorySource& source);

  // The launch string for the window numbered `window` (its launch number).
  std::string launch_string(int32_t window) const;
  // The connection string the document builds from this login, for reading the repository.
  std::string connection_string() const;

 private:
  std::vector<std::string> items_;  // placeholders other than {window} already replaced
};

}  // namespace host::catalog
