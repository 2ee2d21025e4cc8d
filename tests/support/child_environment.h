#pragma once
// The environment and argument arrays for a child process started with posix_spawn.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumara::testing {

// This process's environment with the named variables replaced, or removed where nullopt.
std::vector<std::string> child_environment(
    const std::map<std::string, std::optional<std::string>>& changes);

// Pointers to the texts followed by a null pointer; the texts must outlive them.
std::vector<char*> pointers(std::vector<std::string>& texts);

}  // namespace lumara::testing
