/*
 * Splits connection strings into keys and values, and quotes or masks the values. Readers disagree
 * on quoting, so splitting takes a dialect: one tokenizer honours quotes or braces, the other ends
 * each value at the next ';'. Tokens keep the offsets of their value in the text, which lets
 * mask_password copy the rest unchanged, while parse_connection_string reduces them to pairs for
 * find_connection_value. The quoting functions write what read_value undoes in the matching
 * dialect.
 */
#include "platform/data/connection_string.h"

#include <algorithm>

#include "platform/runtime/ascii_case.h"

namespace platform::data {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && is_blank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

size_t next_semicolon(std::string_view text, size_t from) {
  // find gives npos, the largest size_t, when there is no ';', so the minimum turns that into the
  // end of the text.
  return std::min(text.find(';', from), text.size());
}

// Reads the value that starts at pos (just after '='), up to the ';' that ends the piece, and
// returns where it ends. A value whose first non-blank character opens a quote of the dialect
// runs to the matching close (a doubled close stands for one); text between the close and the
// ';' is kept, blanks aside, so nothing is lost.
size_t read_value(std::string_view text, size_t pos, ConnectionStringDialect dialect,
                  std::string& out) {
  size_t i = pos;
  while (i < text.size() && is_blank(text[i])) {
    ++i;
  }
  char open = i < text.size() ? text[i] : '\0';
  char close = '\0';
  if (dialect == ConnectionStringDialect::kOleDb && (open == '"' || open == '\'')) {
    close = open;
  }
  if (dialect == ConnectionStringDialect::kOdbc && open == '{') {
    close = '}';
  }
  // An unquoted value is taken as it stands from just after '=', blanks included: "A= x ;" gives "
  // x ".
  if (close == '\0') {
    size_t end = next_semicolon(text, pos);
    out.assign(text.substr(pos, end - pos));
    return end;
  }
  out.clear();
  ++i;
  // In the OLE-DB dialect "a""b" is read as a"b. A quote that is never closed runs to the end of
  // the text, taking any ';' on the way into the value.
  while (i < text.size()) {
    if (text[i] == close) {
      if (i + 1 < text.size() && text[i + 1] == close) {
        out += close;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    out += text[i++];
  }
  size_t end = next_semicolon(text, i);
  // Text after the closing quote is joined to the value: "a" b; gives ab.
  out += trim(text.substr(i, end - i));
  return end;
}

// The pieces as the driver manager and most drivers read them: a key runs to '=' unless a
// ';' comes first, and both key and value are split off at the ';' that ends the value.
std::vector<ConnectionStringToken> tokenize_quoting(std::string_view text,
                                                    ConnectionStringDialect dialect) {
  std::vector<ConnectionStringToken> tokens;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eq = text.find('=', pos);
    size_t semi = next_semicolon(text, pos);
    ConnectionStringToken token;
    // A piece without '=' becomes a token with a key alone: "A;B=1" gives A with no value, then B
    // with 1. The key ends at this ';' so that it cannot swallow the next piece.
    if (eq == std::string_view::npos || semi < eq) {
      token.key = trim(text.substr(pos, semi - pos));
      token.value_begin = token.value_end = semi;
      pos = semi + 1;
    } else {
      token.key = trim(text.substr(pos, eq - pos));
      token.has_equals = true;
      token.value_begin = eq + 1;
      token.value_end = read_value(text, eq + 1, dialect, token.value);
      pos = token.value_end + 1;
    }
    // Drops what stray separators leave behind, as in ";;", and values with nothing before their
    // '='.
    if (!token.key.empty()) {
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

// The pieces as the SQLite3 driver reads them: separators skipped, then the key is everything
// up to the next '=' (a piece without '=' runs into the next key), the value up to the next ';'.
std::vector<ConnectionStringToken> tokenize_sqlite_driver(std::string_view text) {
  std::vector<ConnectionStringToken> tokens;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ';') {
      ++pos;
    }
    if (pos == text.size()) {
      break;
    }
    ConnectionStringToken token;
    // The search for '=' passes over any ';', so "A;B=1" is one token here with the key "A;B",
    // where tokenize_quoting makes two. Keys keep their blanks as well.
    size_t eq = text.find('=', pos);
    if (eq == std::string_view::npos) {
      token.key = text.substr(pos);
      token.value_begin = token.value_end = text.size();
      tokens.push_back(std::move(token));
      break;
    }
    token.key = text.substr(pos, eq - pos);
    token.has_equals = true;
    token.value_begin = eq + 1;
    token.value_end = next_semicolon(text, eq + 1);
    token.value = text.substr(token.value_begin, token.value_end - token.value_begin);
    // Stops on the ';' itself; the skipping loop at the top steps over it.
    pos = token.value_end;
    if (!token.key.empty()) {
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

bool needs_ole_db_quotes(std::string_view value) {
  // Besides separators and quotes, blanks at either end call for quoting, since a reader that
  // trims would lose them.
  return value.find_first_of(";\"'") != std::string_view::npos ||
         (!value.empty() && (is_blank(value.front()) || is_blank(value.back())));
}

// Where the value starting at `at` ends in the dialect that reads farthest.
size_t farthest_value_end(std::string_view text, size_t at) {
  std::string ignored;
  size_t end = 0;
  for (ConnectionStringDialect dialect :
       {ConnectionStringDialect::kOleDb, ConnectionStringDialect::kOdbc,
        ConnectionStringDialect::kSqliteDriver}) {
    // In "a;b";c the OLE-DB reading ends after the closing quote and the others at the first ';',
    // so the OLE-DB end is used. Masking too much is preferred to leaving the tail of a password
    // visible.
    end = std::max(end, read_value(text, at, dialect, ignored));
  }
  return end;
}

// If a password key ("PWD", "Password", any case) followed by blanks and '=' starts at `at`,
// where its value begins.
std::optional<size_t> password_value_at(std::string_view text, size_t at) {
  for (std::string_view name : {std::string_view("password"), std::string_view("pwd")}) {
    // Near the end of the text substr returns fewer characters, which then match no name. The
    // match needs no word boundary, so the value in "OldPassword=x" is found too.
    if (!runtime::equals_ignoring_ascii_case(text.substr(at, name.size()), name)) {
      continue;
    }
    size_t i = at + name.size();
    while (i < text.size() && is_blank(text[i])) {
      ++i;
    }
    if (i < text.size() && text[i] == '=') {
      return i + 1;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<ConnectionStringToken> tokenize_connection_string(std::string_view text,
                                                              ConnectionStringDialect dialect) {
  if (dialect == ConnectionStringDialect::kSqliteDriver) {
    return tokenize_sqlite_driver(text);
  }
  return tokenize_quoting(text, dialect);
}

ConnectionStringPairs parse_connection_string(std::string_view text,
                                              ConnectionStringDialect dialect) {
  ConnectionStringPairs pairs;
  for (ConnectionStringToken& token : tokenize_connection_string(text, dialect)) {
    // Order and duplicates are kept. A piece without '=' becomes a pair with an empty value, so a
    // lookup finds it as an empty string and not as nullopt.
    pairs.emplace_back(std::move(token.key), std::move(token.value));
  }
  return pairs;
}

std::optional<std::string> find_connection_value(const ConnectionStringPairs& pairs,
                                                 std::string_view key) {
  // Searches from the back, so the last of several equal keys wins: "A=1;a=2" gives 2 for either
  // spelling.
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
    if (runtime::equals_ignoring_ascii_case(it->first, key)) {
      return it->second;
    }
  }
  return std::nullopt;
}

std::string quote_connection_value(std::string_view value) {
  if (!needs_ole_db_quotes(value)) {
    return std::string(value);
  }
  // Only the double quote has to be doubled inside, since it is the one that closes the value: a"b
  // becomes "a""b", and a single quote passes unchanged.
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  out += '"';
  return out;
}

// Adds braces only where the value needs them, while odbc_braced adds them in every case.
std::string odbc_brace_value(std::string_view value) {
  bool needs_braces = value.find_first_of(";{}") != std::string_view::npos ||
                      (!value.empty() && (is_blank(value.front()) || is_blank(value.back())));
  if (!needs_braces) {
    return std::string(value);
  }
  return odbc_braced(value);
}

std::string odbc_braced(std::string_view value) {
  std::string out = "{";
  for (char c : value) {
    // Only the closing brace is doubled, because a reader inside a braced value looks for nothing
    // else: a}b becomes {a}}b}.
    if (c == '}') {
      out += '}';
    }
    out += c;
  }
  out += '}';
  return out;
}

bool is_password_key(std::string_view key) {
  // Needed for the SQLite dialect, whose tokens keep the blanks around their keys.
  key = trim(key);
  return runtime::equals_ignoring_ascii_case(key, "Password") ||
         runtime::equals_ignoring_ascii_case(key, "PWD");
}

std::string mask_password(std::string_view connection_string, ConnectionStringDialect dialect) {
  std::string out;
  size_t copied = 0;
  for (const ConnectionStringToken& token :
       tokenize_connection_string(connection_string, dialect)) {
    if (!token.has_equals || !is_password_key(token.key)) {
      continue;
    }
    // Copies up to the value, then jumps past it. In "UID=u;PWD=p;X=1" the value spans offsets 10
    // to 11, so the result is "UID=u;PWD=***;X=1". This relies on the tokens coming in text order.
    // An empty password is masked as well, so the output does not show that it was empty.
    out.append(connection_string.substr(copied, token.value_begin - copied));
    out += "***";
    copied = token.value_end;
  }
  out.append(connection_string.substr(copied));
  return out;
}

// Works on free text such as an error message, where the dialect and the start of the connection
// string are unknown, so each position is tried as the start of a password key. Without a ';'
// after the value, the rest of the message is masked with it.
std::string mask_passwords_in_text(std::string_view text) {
  std::string out;
  size_t copied = 0;
  size_t at = 0;
  while (at < text.size()) {
    std::optional<size_t> value = password_value_at(text, at);
    if (!value) {
      ++at;
      continue;
    }
    size_t end = farthest_value_end(text, *value);
    out.append(text.substr(copied, *value - copied));
    out += "***";
    // Resumes behind the masked value, so a key name inside a password is not matched again.
    copied = at = end;
  }
  out.append(text.substr(copied));
  return out;
}

bool selects_sql_server(std::string_view db_type) {
  using runtime::ascii_lower;
  // Only the first two letters count, in any case, so "SQL" and "sq" both select it. The length is
  // tested first because shorter names, the empty one included, have no second letter to read.
  return db_type.size() >= 2 && ascii_lower(db_type[0]) == 's' && ascii_lower(db_type[1]) == 'q';
}

std::string ole_db_connection_string(std::string_view user_name, std::string_view password,
                                     std::string_view db_type, std::string_view db_server,
                                     std::string_view db_name) {
  // Quoting keeps a value from adding keys of its own: the password a;b is written as
  // Password="a;b" and is read back whole.
  std::string login = "User Id=" + quote_connection_value(user_name) +
                      ";Password=" + quote_connection_value(password);
  if (selects_sql_server(db_type)) {
    return login + ";Provider=SQLOLEDB;server=" + quote_connection_value(db_server) +
           ";Initial Catalog=" + quote_connection_value(db_name);
  }
  // Every other type takes this form, which leaves db_name unused. The key names in both forms are
  // the ones route_connection_string looks up for the provider.
  return login + ";Data Source=" + quote_connection_value(db_server) + ";Provider=MSDAORA";
}

}  // namespace platform::data
