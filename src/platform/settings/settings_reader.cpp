/*
 * Looks up typed values in a parsed TOML table and records each name it is asked for, so leftovers
 * can be found afterwards. The typed accessors go through node or table, which record first and
 * look up second; an absent value comes back as nullopt, and one of the wrong type throws through
 * fail. entry_names, entry_text and odbc_entries do the same for tables whose names the operator
 * chooses. refuse_unknown_keys then walks the whole table against the recorded names, so it gives
 * right answers only after the last read. The records are mutable because the accessors are const.
 */
#include "platform/settings/settings_reader.h"

#include <cstdio>

#include "platform/settings/nearest_name.h"
#include "platform/settings/settings.h"

namespace platform::settings {

namespace {

// A key of the file as it goes into a one-line message: control characters escaped.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
    // control characters. The cast keeps them above 0x7f, and they pass through unchanged.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      // An escape such as \x1b takes four characters and a terminator, which fits in 8.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The table is held by reference and must outlive the reader; the source name is copied.
SettingsReader::SettingsReader(const toml::table& root, const std::string& source)
    : root_(root), source_(source) {}

// The key is escaped because it may contain an entry name taken from the file. The message reads
// like "settings.toml: web.port: must be an integer".
void SettingsReader::fail(std::string_view key, std::string_view problem) const {
  throw SettingsError(source_ + ": " + printable(key) + ": " + std::string(problem));
}

std::string SettingsReader::name(std::string_view section, std::string_view key) {
  return std::string(section) + "." + std::string(key);
}

// Records the full path as a key and every prefix that ends before a dot as a table.
// "data_sources.demo.odbc" adds the tables "data_sources" and "data_sources.demo".
void SettingsReader::remember(std::string path) const {
  for (size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1)) {
    known_tables_.insert(path.substr(0, dot));
  }
  known_keys_.insert(std::move(path));
}

const toml::table* SettingsReader::table(std::string_view name) const {
  // Recorded before the lookup, so a section the file lacks can still be offered as the nearest
  // name for a mistyped one.
  known_tables_.emplace(name);
  const toml::node* node = root_.get(name);
  if (node == nullptr) {
    return nullptr;
  }
  // Catches a plain value in the section's place, such as web = 3.
  if (!node->is_table()) {
    fail(name, "must be a table");
  }
  return node->as_table();
}

// A missing section and a missing key both give nullptr, so callers treat them alike and keep
// their default.
const toml::node* SettingsReader::node(std::string_view section, std::string_view key) const {
  remember(name(section, key));
  const toml::table* t = table(section);
  return t == nullptr ? nullptr : t->get(key);
}

std::optional<std::string> SettingsReader::text(std::string_view section,
                                                std::string_view key) const {
  const toml::node* n = node(section, key);
  if (n == nullptr) {
    return std::nullopt;
  }
  if (!n->is_string()) {
    fail(name(section, key), "must be a string");
  }
  return n->as_string()->get();
}

std::optional<bool> SettingsReader::flag(std::string_view section, std::string_view key) const {
  const toml::node* n = node(section, key);
  if (n == nullptr) {
    return std::nullopt;
  }
  if (!n->is_boolean()) {
    fail(name(section, key), "must be true or false");
  }
  return n->as_boolean()->get();
}

std::optional<double> SettingsReader::number(std::string_view section, std::string_view key) const {
  const toml::node* n = node(section, key);
  if (n == nullptr) {
    return std::nullopt;
  }
  // Lets the operator write dpi = 96 as well as dpi = 96.0; TOML gives these different types.
  if (n->is_integer()) {
    return static_cast<double>(n->as_integer()->get());
  }
  if (n->is_floating_point()) {
    return n->as_floating_point()->get();
  }
  fail(name(section, key), "must be a number");
}

std::optional<int64_t> SettingsReader::integer(std::string_view section, std::string_view key,
                                               int64_t lowest, int64_t highest) const {
  const toml::node* n = node(section, key);
  if (n == nullptr) {
    return std::nullopt;
  }
  if (!n->is_integer()) {
    fail(name(section, key), "must be an integer");
  }
  int64_t v = n->as_integer()->get();
  // Both bounds are inclusive. Callers pick them to fit the type they cast to, so widening a range
  // means checking the cast as well.
  if (v < lowest || v > highest) {
    fail(name(section, key),
         "must be between " + std::to_string(lowest) + " and " + std::to_string(highest));
  }
  return v;
}

std::optional<std::vector<std::string>> SettingsReader::texts(std::string_view section,
                                                              std::string_view key) const {
  const toml::node* n = node(section, key);
  if (n == nullptr) {
    return std::nullopt;
  }
  const toml::array* a = n->as_array();
  if (a == nullptr) {
    fail(name(section, key), "must be an array of strings");
  }
  // An empty array returns an empty vector, not nullopt, so it replaces a default list. One item
  // of another type refuses the whole list.
  std::vector<std::string> out;
  for (const toml::node& item : *a) {
    if (!item.is_string()) {
      fail(name(section, key), "must be an array of strings");
    }
    out.push_back(item.as_string()->get());
  }
  return out;
}

std::vector<std::string> SettingsReader::entry_names(std::string_view section) const {
  std::vector<std::string> out;
  const toml::table* t = table(section);
  if (t == nullptr) {
    return out;
  }
  for (const auto& [entry_name, entry] : *t) {
    std::string entry_key = name(section, entry_name.str());
    if (!entry.is_table()) {
      fail(entry_key, "must be a table");
    }
    // Makes the entry's table known even if the caller asks for nothing inside it. Its keys still
    // have to be asked for one by one.
    known_tables_.insert(entry_key);
    out.emplace_back(entry_name.str());
  }
  return out;
}

std::optional<std::string> SettingsReader::entry_text(std::string_view section,
                                                      std::string_view entry,
                                                      std::string_view key) const {
  std::string entry_key = name(section, entry);
  // Recorded for this one entry, since the known paths contain the operator's own names and cannot
  // be listed beforehand.
  remember(name(entry_key, key));
  const toml::table* t = table(section);
  const toml::node* e = t == nullptr ? nullptr : t->get(entry);
  if (e == nullptr) {
    return std::nullopt;
  }
  if (!e->is_table()) {
    fail(entry_key, "must be a table");
  }
  const toml::node* n = e->as_table()->get(key);
  if (n == nullptr) {
    return std::nullopt;
  }
  if (!n->is_string()) {
    fail(name(entry_key, key), "must be a string");
  }
  return n->as_string()->get();
}

std::map<std::string, std::string> SettingsReader::odbc_entries(std::string_view section) const {
  std::map<std::string, std::string> out;
  const toml::table* t = table(section);
  if (t == nullptr) {
    return out;
  }
  for (const auto& [entry_name, entry] : *t) {
    std::string entry_key = name(section, entry_name.str());
    const toml::table* e = entry.as_table();
    if (e == nullptr) {
      fail(entry_key, "must be a table with an odbc string");
    }
    // Only odbc becomes known here. Other keys of the entry are refused later unless entry_text
    // asks for them.
    remember(entry_key + ".odbc");
    const toml::node* odbc = e->get("odbc");
    if (odbc == nullptr) {
      fail(entry_key + ".odbc", "is missing");
    }
    if (!odbc->is_string()) {
      fail(entry_key + ".odbc", "must be a string");
    }
    out.emplace(std::string(entry_name.str()), odbc->as_string()->get());
  }
  return out;
}

void SettingsReader::refuse_unknown_keys() const {
  check_table(root_, "");
}

// Descends depth first, building dotted paths from an empty prefix. An unknown table is refused as
// a whole before its keys are looked at. An array is not a table, so it is checked as a single key
// and its items are not walked.
void SettingsReader::check_table(const toml::table& table, const std::string& prefix) const {
  for (const auto& [key, value] : table) {
    std::string path = prefix.empty() ? std::string(key.str()) : name(prefix, key.str());
    if (const toml::table* inner = value.as_table()) {
      if (!known_tables_.contains(path)) {
        refuse_unknown(path, key.source(), true);
      }
      check_table(*inner, path);
    } else if (!known_keys_.contains(path)) {
      refuse_unknown(path, key.source(), false);
    }
  }
}

void SettingsReader::refuse_unknown(const std::string& path, const toml::source_region& where,
                                    bool is_table) const {
  // Puts sections in brackets, as they stand in the file, and leaves keys bare.
  auto shown = [](const std::string& known, bool table) {
    return table ? "[" + known + "]" : known;
  };
  std::string message = source_ + ":" + std::to_string(where.begin.line) + ": unknown " +
                        (is_table ? "section " : "key ") + printable(shown(path, is_table));
  // Both sets are searched whatever the unknown name is, since a value may have been written where
  // a section belongs.
  NearestName key = nearest_name(path, known_keys_);
  NearestName section = nearest_name(path, known_tables_);
  // A mistyped section is likelier a section than a key, and the other way round.
  bool use_section =
      !section.name.empty() && (key.name.empty() || section.distance < key.distance ||
                                (is_table && section.distance == key.distance));
  // At distances 2 and 2 an unknown table is offered the section and an unknown key the key; at 2
  // and 1 the nearer name wins for both. If neither set has a candidate, the name is empty and the
  // hint is left out.
  std::string nearest = use_section ? shown(section.name, true) : key.name;
  if (!nearest.empty()) {
    message += " (nearest known name: " + printable(nearest) + ")";
  }
  throw SettingsError(message);
}

}  // namespace platform::settings
