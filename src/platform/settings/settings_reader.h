#pragma once
// Reads typed values out of a parsed settings file. Every problem names the file and the key.
// The reader remembers every key and table it was asked for, whether the file holds it or not,
// so that afterwards any key of the file nobody asked for can be refused as unknown.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

namespace platform::settings {

class SettingsReader {
 public:
  SettingsReader(const toml::table& root, const std::string& source);

  [[noreturn]] void fail(std::string_view key, std::string_view problem) const;

  // The table of that name ("web"), or nullptr when the file has none.
  const toml::table* table(std::string_view name) const;
  const toml::node* node(std::string_view section, std::string_view key) const;

  std::optional<std::string> text(std::string_view section, std::string_view key) const;
  std::optional<bool> flag(std::string_view section, std::string_view key) const;
  std::optional<double> number(std::string_view section, std::string_view key) const;
  std::optional<int64_t> integer(std::string_view section, std::string_view key, int64_t lowest,
                                 int64_t highest) const;
  std::optional<std::vector<std::string>> texts(std::string_view section,
                                                std::string_view key) const;

  // The names of the tables under `section` ([section.NAME] for every NAME), for settings that
  // list entries of the operator's own naming. Each must be a table.
  std::vector<std::string> entry_names(std::string_view section) const;
  // A string key of one of those entries: [section.entry] key = "...".
  std::optional<std::string> entry_text(std::string_view section, std::string_view entry,
                                        std::string_view key) const;
  // [section.NAME] odbc = "..." for every NAME.
  std::map<std::string, std::string> odbc_entries(std::string_view section) const;

  // Refuses the first key or table of the file that nothing asked for, with its line and the
  // nearest name that is known. Call it once every setting has been read.
  void refuse_unknown_keys() const;

  static std::string name(std::string_view section, std::string_view key);

 private:
  void remember(std::string path) const;
  void check_table(const toml::table& table, const std::string& prefix) const;
  [[noreturn]] void refuse_unknown(const std::string& path, const toml::source_region& where,
                                   bool is_table) const;

  const toml::table& root_;
  std::string source_;
  // Dotted paths asked for ("web.listen", "data_sources.demo.odbc"), and every table above them.
  mutable std::set<std::string> known_keys_;
  mutable std::set<std::string> known_tables_;
};

}  // namespace platform::settings
