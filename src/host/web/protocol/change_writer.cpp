/*
 * Writes document changes as compact JSON text, appended to the caller's string. A batch is
 * begin_batch(), the records from write_change_record() with the caller's commas between them,
 * then end_batch(). A record is an array that starts with its kind and holds its other fields by
 * position, so the order of the writes and the numbers of Record are part of the format. The bound
 * functions work out sizes without writing anything and have to follow changes to the writers.
 */
#include "host/web/protocol/change_writer.h"

#include <charconv>
#include <cmath>
#include <span>

#include <nlohmann/json.hpp>

namespace host::web {

namespace forms = platform::forms;
using forms::Change;

namespace {

// Record kinds, as the first element of a record.
enum class Record { Create = 0, Set, Reparent, WholeOrder, Move, Destroy, Refresh };

void put_int(int64_t v, std::string& out) {
  // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room and
  // its error code needs no check.
  char buf[24];
  auto written = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, written.ptr);
}

void put_number(float v, std::string& out) {
  // JSON has no NaN or infinity; testing first also keeps them away from the integer cast below.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // Whole values go out as integers: 120.0f gives 120, and 1e10f gives 10000000000 rather than an
  // exponent. The limit keeps the cast within int64_t.
  if (v == std::trunc(v) && std::fabs(v) < 9.0e15f) {
    put_int(static_cast<int64_t>(v), out);
    return;
  }
  char buf[32];
  auto written = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, written.ptr);
}

// Plain ASCII is escaped here; a text with other bytes goes through the JSON library, which
// checks its UTF-8 and replaces what is not.
void put_text(std::string_view s, std::string& out) {
  for (unsigned char ch : s) {
    if (ch >= 0x80) {
      // dump() adds the quotes itself and leaves valid UTF-8 unescaped; its default error handler
      // would throw on bad bytes. Nothing has been appended before this point, so no partial text
      // stays in front.
      out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      return;
    }
  }
  out += '"';
  for (char ch : s) {
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[(ch >> 4) & 0xF];
          out += kHex[ch & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Counts two quotes, each byte once, and the extra an escape or replacement may cost. A quote, a
// letter and a newline give 5 + 1 + 5 = 11, where put_text writes 7.
size_t text_bound(std::string_view s) {
  size_t bound = s.size() + 2;
  for (unsigned char ch : s) {
    if (ch < 0x20) {
      bound += 5;
    } else if (ch == '"' || ch == '\\') {
      bound += 1;
    } else if (ch >= 0x80) {
      bound += 2;  // a byte that is no UTF-8 becomes three
    }
  }
  return bound;
}

// flag_as_number: 0/1 in a create's positional values, true/false elsewhere.
void put_value(const forms::PropertyValue& value, bool flag_as_number, std::string& out) {
  struct Visit {
    std::string& out;
    bool flag_as_number;
    void operator()(bool v) const {
      if (flag_as_number) {
        out += v ? '1' : '0';
      } else {
        out += v ? "true" : "false";
      }
    }
    void operator()(int32_t v) const { put_int(v, out); }
    void operator()(float v) const { put_number(v, out); }
    void operator()(const std::string& v) const { put_text(v, out); }
    void operator()(const std::vector<std::string>& texts) const {
      out += '[';
      for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
          out += ',';
        }
        put_text(texts[i], out);
      }
      out += ']';
    }
    void operator()(const std::vector<forms::GridColumn>& columns) const {
      out += '[';
      for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
          out += ',';
        }
        out += '[';
        put_text(columns[i].caption, out);
        out += ',';
        put_number(columns[i].width, out);
        out += ',';
        put_int(columns[i].alignment, out);
        out += ']';
      }
      out += ']';
    }
  };
  std::visit(Visit{out, flag_as_number}, value);
}

void put_record_start(Record kind, std::string& out) {
  out += '[';
  put_int(static_cast<int>(kind), out);
}

void put_field(int64_t v, std::string& out) {
  out += ',';
  put_int(v, out);
}

// The create's values in the class's order, up to the last one that differs from a new
// control's value.
void put_create_values(const Change& c, std::string& out) {
  std::span<const forms::PropertySetting> order = forms::class_properties(c.cls);
  std::vector<const forms::PropertyValue*> values(order.size(), nullptr);
  size_t last = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    const forms::PropertyValue* v = c.props.find(order[i].property);
    values[i] = v != nullptr ? v : &order[i].value;
    // Values stand by position, so a default in front of the last differing value must still be
    // written. With four properties of which only the second differs, last becomes 2 and two
    // values go out; if none differs, no value follows.
    if (*values[i] != order[i].value) {
      last = i + 1;
    }
  }
  for (size_t i = 0; i < last; ++i) {
    out += ',';
    put_value(*values[i], true, out);
  }
}

}  // namespace

void write_change_record(const Change& c, std::string& out) {
  switch (c.kind) {
    case Change::Kind::Create:
      put_record_start(Record::Create, out);
      put_field(c.id, out);
      put_field(static_cast<int>(c.cls), out);
      out += ',';
      put_text(c.name, out);
      // A missing index is written as -1 and a missing container as 0, which keeps the later
      // positions fixed.
      put_field(c.index.value_or(-1), out);
      put_field(c.container.value_or(0), out);
      put_create_values(c, out);
      break;
    case Change::Kind::Set:
      put_record_start(Record::Set, out);
      put_field(c.id, out);
      put_field(static_cast<int>(c.prop), out);
      out += ',';
      put_value(c.value, false, out);
      break;
    case Change::Kind::Reparent:
      put_record_start(Record::Reparent, out);
      put_field(c.id, out);
      put_field(c.container.value_or(0), out);
      break;
    case Change::Kind::ZOrder:
      // One change kind has two record forms: container 4 with order 9, 7 gives [3,4,[9,7]], while
      // moving 7 to position 0 gives [4,4,7,0].
      if (c.whole_order) {
        put_record_start(Record::WholeOrder, out);
        put_field(c.container.value_or(0), out);
        out += ",[";
        for (size_t i = 0; i < c.order.size(); ++i) {
          if (i > 0) {
            out += ',';
          }
          put_int(c.order[i], out);
        }
        out += ']';
      } else {
        put_record_start(Record::Move, out);
        put_field(c.container.value_or(0), out);
        put_field(c.id, out);
        put_field(c.position, out);
      }
      break;
    case Change::Kind::Destroy:
      put_record_start(Record::Destroy, out);
      put_field(c.id, out);
      break;
    case Change::Kind::Refresh:
      put_record_start(Record::Refresh, out);
      put_field(c.id, out);
      break;
    case Change::Kind::MessageBox:
      // Returns before the closing bracket with nothing appended, so a caller that puts commas
      // between records must allow for an empty one.
      return;
  }
  out += ']';
}

// The most bytes put_value can write for value: "false" takes 5, a signed int32 11. A float's 24
// also covers whole values below 9e15, which take up to 16 digits and a sign.
size_t property_value_bound(const forms::PropertyValue& value) {
  struct Visit {
    size_t operator()(bool) const { return 5; }
    size_t operator()(int32_t) const { return 11; }
    size_t operator()(float) const { return 24; }
    size_t operator()(const std::string& v) const { return text_bound(v); }
    size_t operator()(const std::vector<std::string>& texts) const {
      size_t bound = 2;
      for (const std::string& t : texts) {
        bound += text_bound(t) + 1;
      }
      return bound;
    }
    size_t operator()(const std::vector<forms::GridColumn>& columns) const {
      size_t bound = 2;
      for (const forms::GridColumn& c : columns) {
        // The 5 covers two brackets, two inner commas and the comma between columns.
        bound += text_bound(c.caption) + 24 + 11 + 5;
      }
      return bound;
    }
  };
  return std::visit(Visit{}, value);
}

size_t change_record_bound(const Change& c) {
  constexpr size_t kNumber = 12;  // a comma and an int32
  switch (c.kind) {
    case Change::Kind::Create: {
      // The 3 is the brackets and the comma before the name; the five numbers are kind, id, class,
      // index and container.
      size_t bound = 3 + 5 * kNumber + text_bound(c.name);
      for (const forms::PropertySetting& s : c.props.settings()) {
        bound += 1 + property_value_bound(s.value);
      }
      return bound;
    }
    case Change::Kind::Set:
      return 3 + 3 * kNumber + property_value_bound(c.value);
    case Change::Kind::ZOrder:
      return 3 + 4 * kNumber + c.order.size() * kNumber;
    case Change::Kind::MessageBox:
      return 0;
    default:
      return 3 + 3 * kNumber;
  }
}

void begin_batch(int64_t number, std::string& out) {
  out += R"({"type":"batch","batch":)";
  put_int(number, out);
  out += R"(,"changes":[)";
}

void end_batch(bool more, std::string& out) {
  // The flag is written only when true: batch 5 with one destroy of control 7 ends up as
  // {"type":"batch","batch":5,"changes":[[5,7]]}.
  out += more ? R"(],"more":true})" : "]}";
}

}  // namespace host::web
