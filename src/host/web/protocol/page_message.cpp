/*
 * Turns the text of a page's message into one of the typed messages, or into nothing. The text is
 * parsed under a depth limit, its "type" selects a branch, and small field readers check that each
 * value is present and of the right JSON type before it is used. Malformed JSON, a bad field and
 * an unknown type all give the same empty result, without an exception from the parser.
 */
#include "host/web/protocol/page_message.h"

#include <cmath>
#include <limits>

namespace host::web {

namespace {

using nlohmann::json;
using Kind = lumara::UserEvent::Kind;

std::optional<std::string> text_field(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) {
    return std::nullopt;
  }
  return it->get<std::string>();
}

std::optional<int64_t> integer_field(const json& j, const char* key) {
  auto it = j.find(key);
  // The JSON type must be integer: 3 is taken, 3.0 is not.
  if (it == j.end() || !it->is_number_integer()) {
    return std::nullopt;
  }
  return it->get<int64_t>();
}

std::optional<double> size_field(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) {
    return std::nullopt;
  }
  double v = it->get<double>();
  // Both ends are allowed, so a page with a width or height of 0 is still accepted.
  if (!std::isfinite(v) || v < 0 || v > 100000) {
    return std::nullopt;
  }
  return v;
}

std::optional<PageMessage> parse_event(const json& j) {
  auto document = text_field(j, "doc");
  auto kind_name = text_field(j, "kind");
  auto control = text_field(j, "control");
  if (!document || !kind_name || !control) {
    return std::nullopt;
  }
  std::optional<Kind> kind = platform::forms::event_kind_named(*kind_name);
  if (!kind) {
    return std::nullopt;
  }
  PageEvent e{*document, {}};
  e.event.kind = *kind;
  e.event.control = *control;
  // The kind decides which field must be there: text for Text and Select, nothing more for Click,
  // a number for the rest. A kind added later falls into the number branch unless it is named
  // here.
  if (*kind == Kind::Text || *kind == Kind::Select) {
    auto text = text_field(j, "text");
    if (!text) {
      return std::nullopt;
    }
    e.event.text = *text;
  } else if (*kind != Kind::Click) {
    auto value = integer_field(j, "value");
    // Checked while still 64 bits wide, because the cast below would change a larger value:
    // 3000000000 is refused, not turned negative.
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max()) {
      return std::nullopt;
    }
    e.event.value = static_cast<int32_t>(*value);
  }
  return e;
}

}  // namespace

std::optional<PageMessage> parse_page_message(std::string_view text) {
  // No message nests deeply; a text that does is refused while it is read, because copying
  // or printing a deeply nested value recurses once per level and can exhaust the stack.
  constexpr int kMaxDepth = 32;
  bool too_deep = false;
  json j = json::parse(
      text,
      [&too_deep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxDepth) {
          too_deep = true;
        }
        // Returning false drops the value but does not stop the parser. The flag stays set, so
        // everything read afterwards is dropped too and the message is refused below.
        return !too_deep;
      },
      false);
  if (too_deep || j.is_discarded() || !j.is_object()) {
    return std::nullopt;
  }
  auto type = text_field(j, "type");
  if (!type) {
    return std::nullopt;
  }

  if (*type == "hello") {
    auto address = text_field(j, "address");
    auto width = size_field(j, "width");
    auto height = size_field(j, "height");
    if (!address || !width || !height) {
      return std::nullopt;
    }
    // A missing token does not fail the parse; it becomes an empty text and is left for the caller
    // to judge.
    Hello hello{*address, *width, *height, text_field(j, "token").value_or(""), std::nullopt, 0};
    // Resuming needs both the document and the last batch. If "resume" is there at all, even as
    // null, a bad or missing partner refuses the whole hello instead of quietly starting a new
    // document.
    if (j.contains("resume")) {
      auto resume = text_field(j, "resume");
      auto batch = integer_field(j, "batch");
      if (!resume || !batch || *batch < 0) {
        return std::nullopt;
      }
      hello.resume = *resume;
      hello.last_batch = *batch;
    }
    return hello;
  }
  if (*type == "resize") {
    auto width = size_field(j, "width");
    auto height = size_field(j, "height");
    if (!width || !height) {
      return std::nullopt;
    }
    return Resize{*width, *height};
  }
  if (*type == "ack") {
    auto batch = integer_field(j, "batch");
    if (!batch) {
      return std::nullopt;
    }
    return BatchAck{*batch};
  }
  if (*type == "event") {
    return parse_event(j);
  }
  if (*type == "message_box_closed") {
    auto box = integer_field(j, "box");
    if (!box) {
      return std::nullopt;
    }
    return MessageBoxClosed{*box};
  }
  if (*type == "call") {
    auto call = integer_field(j, "call");
    auto method = text_field(j, "method");
    auto args = j.find("args");
    // Only the array itself is checked; its length and elements are passed on unchecked.
    if (!call || !method || args == j.end() || !args->is_array()) {
      return std::nullopt;
    }
    // The names are compared exactly, case included, and a method not listed here never gets past
    // parsing.
    if (*method != "view_form" && *method != "item" && *method != "ItemCount") {
      return std::nullopt;
    }
    return PageCall{*call, *method, *args};
  }
  return std::nullopt;
}

}  // namespace host::web
