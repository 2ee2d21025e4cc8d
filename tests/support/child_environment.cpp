/*
 * Builds the environment and the pointer arrays for starting a child process. The texts stay in
 * vectors of strings, and the arrays only point into them.
 */
#include "support/child_environment.h"

extern char** environ;

namespace lumara::testing {

std::vector<std::string> child_environment(
    const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    // An entry is dropped when its name is in the changes, even for a nullopt; the loop below adds
    // back those with a value.
    if (changes.count(text.substr(0, text.find('='))) == 0) {
      out.push_back(text);
    }
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      out.push_back(name + "=" + *value);
    }
  }
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (std::string& text : texts) {
    out.push_back(text.data());
  }
  out.push_back(nullptr);
  return out;
}

}  // namespace lumara::testing
