#include "host/headless/scripted_event.h"

#include <charconv>
#include <limits>

namespace host::headless {

namespace {

// Splits off the next blank-separated word; the rest keeps its inner blanks.
std::string_view next_word(std::string_view& rest) {
  size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  size_t end = rest.find(' ');
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return word;
}

int32_t whole_number(std::string_view word, std::string_view event_text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || error != std::errc{} || end != word.data() + word.size() ||
      value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    throw ScriptedEventError("event \"" + std::string(event_text) + "\": \"" + std::string(word) +
                             "\" is not a whole number");
  }
  return static_cast<int32_t>(value);
}

}  // namespace

lumara::UserEvent parse_scripted_event(std::string_view text) {
  using Kind = lumara::UserEvent::Kind;
  std::string_view rest = text;
  std::string_view verb = next_word(rest);
  std::string_view control = next_word(rest);
  if (control.empty()) {
    throw ScriptedEventError("event \"" + std::string(text) +
                             "\": expected click|type|scroll|tab followed by a control name");
  }
  lumara::UserEvent event;
  event.control = std::string(control);
  if (verb == "click") {
    event.kind = Kind::Click;
    if (!next_word(rest).empty()) {
      throw ScriptedEventError("event \"" + std::string(text) + "\": click takes only a name");
    }
  } else if (verb == "type") {
    event.kind = Kind::Text;
    event.text = std::string(rest);  // everything after the name, blanks included
  } else if (verb == "scroll" || verb == "tab") {
    event.kind = verb == "scroll" ? Kind::Scroll : Kind::Tab;
    std::string_view number = next_word(rest);
    event.value = whole_number(number, text);
    if (!next_word(rest).empty()) {
      throw ScriptedEventError("event \"" + std::string(text) + "\": too many words");
    }
  } else {
    throw ScriptedEventError("event \"" + std::string(text) + "\": unknown kind \"" +
                             std::string(verb) + "\" (click, type, scroll or tab)");
  }
  return event;
}

}  // namespace host::headless
