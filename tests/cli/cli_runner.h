#pragma once
// Runs the built `lumara` binary as a user would, and small file helpers for its inputs.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumara::testing {

struct CliResult {
  int exit_code = -1;
  std::string out;
  std::string err;
  // The standard output read as JSON (a parse failure fails the calling test).
  nlohmann::json json() const;
};

struct CliRun {
  std::vector<std::string> args;
  // Variables to set (a value) or remove (nullopt) on top of this process's environment.
  std::map<std::string, std::optional<std::string>> env;
  std::filesystem::path working_directory;  // empty: this process's
};

// Runs bin/lumara and waits for it as long as run_child does; a run that takes longer is killed,
// fails the calling test and is reported with exit code -1.
CliResult run_lumara(const CliRun& run);
CliResult run_lumara(std::vector<std::string> args);

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file in the directory and returns its path.
  std::filesystem::path write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

}  // namespace lumara::testing
