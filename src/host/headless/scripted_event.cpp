/*
 * Turns one line of script text into either a user event or a view_form call, and works out which
 * values a control accepts at the moment. Parsing walks string views over the caller's text: the
 * verb is split off first, and it decides whether the rest is read as blank-separated words or as
 * bar-separated values. Malformed input leaves through one throwing helper, which quotes the event
 * by way of the same masking function that callers can use for their own messages. The range
 * lookup is separate from parsing and reads only the control tree it is given.
 */
#include "host/headless/scripted_event.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace host::headless {

namespace {

constexpr std::string_view kViewForm = "view_form";
constexpr size_t kViewFormValues = 7;
constexpr size_t kPasswordValue = 3;

// Splits off the next blank-separated word; the rest keeps its inner blanks.
std::string_view next_word(std::string_view& rest) {
  // Exactly one blank after the word is consumed, and leading blanks are skipped only on the next
  // call. After "type Text1  hi" has given up two words, the rest is " hi", so the typed text
  // keeps its second blank.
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

// Empty values are kept, so positions stay fixed: "a||b" gives three values and an empty text
// gives one empty value. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> split_values(std::string_view values) {
  std::vector<std::string_view> out;
  for (;;) {
    size_t bar = values.find('|');
    out.push_back(values.substr(0, bar));
    if (bar == std::string_view::npos) {
      return out;
    }
    values.remove_prefix(bar + 1);
  }
}

// The view_form values: everything after the verb and the blanks that follow it.
std::string_view view_form_values(std::string_view text) {
  std::string_view rest = text;
  next_word(rest);
  size_t start = rest.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view{} : rest.substr(start);
}

bool is_view_form(std::string_view text) {
  std::string_view rest = text;
  return next_word(rest) == kViewForm;
}

// The text goes through shown_event_text, so that a well-formed view_form call does not put its
// password into the exception.
[[noreturn]] void refuse(std::string_view text, const std::string& reason) {
  throw ScriptedEventError("event \"" + shown_event_text(text) + "\": " + reason);
}

int32_t whole_number(std::string_view word, std::string_view event_text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The end check refuses trailing characters such as "12x". Reading into 64 bits first lets
  // 2147483648 parse and then fail the range test instead of being cut down to 32 bits.
  if (word.empty() || error != std::errc{} || end != word.data() + word.size() ||
      value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    refuse(event_text, "\"" + std::string(word) + "\" is not a 32-bit whole number");
  }
  return static_cast<int32_t>(value);
}

ViewFormCall parse_view_form(std::string_view text) {
  std::vector<std::string_view> values = split_values(view_form_values(text));
  // The count is checked before any indexing below; empty strings are accepted for the text
  // values, but the two numbers must read.
  if (values.size() != kViewFormValues) {
    refuse(text, "view_form takes seven values OBJID|RC|USER|PASSWORD|TYPE|SERVER|DB, got " +
                     std::to_string(values.size()));
  }
  ViewFormCall call;
  call.form_objid = whole_number(values[0], text);
  call.rc_objid = whole_number(values[1], text);
  call.user_name = values[2];
  call.password = values[kPasswordValue];
  call.db_type = values[4];
  call.db_server = values[5];
  call.db_name = values[6];
  return call;
}

}  // namespace

std::string shown_event_text(std::string_view text) {
  if (!is_view_form(text)) {
    return std::string(text);
  }
  std::string_view values = view_form_values(text);
  std::vector<std::string_view> parts = split_values(values);
  // The values are always a suffix of the text, so the size difference is the length of the verb
  // and its blanks, which are copied unchanged.
  std::string out(text.substr(0, text.size() - values.size()));
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      out += '|';
    }
    out += i == kPasswordValue ? std::string_view("***") : parts[i];
  }
  return out;
}

ScriptedEvent parse_scripted_event(std::string_view text) {
  using Kind = lumara::UserEvent::Kind;
  // This comes before the word splitting because view_form values may contain blanks, which
  // next_word would cut at.
  if (is_view_form(text)) {
    return parse_view_form(text);
  }
  std::string_view rest = text;
  std::string_view verb = next_word(rest);
  std::string_view control = next_word(rest);
  if (control.empty()) {
    refuse(text, "expected click|type|scroll|tab followed by a control name, or view_form");
  }
  lumara::UserEvent event;
  event.control = std::string(control);
  // "type" is the script's word for a text event; the other verbs are the events' own names.
  using platform::forms::event_kind_name;
  if (verb == event_kind_name(Kind::Click)) {
    event.kind = Kind::Click;
    if (!next_word(rest).empty()) {
      refuse(text, "click takes only a name");
    }
  } else if (verb == "type") {
    event.kind = Kind::Text;
    event.text = std::string(rest);  // everything after the name, blanks included
  } else if (verb == event_kind_name(Kind::Scroll) || verb == event_kind_name(Kind::Tab)) {
    // The verb has just matched one of these two names, so the lookup result is used without a
    // test.
    event.kind = *platform::forms::event_kind_named(verb);
    std::string_view number = next_word(rest);
    // A missing number arrives here as an empty word, which whole_number refuses.
    event.value = whole_number(number, text);
    if (!next_word(rest).empty()) {
      refuse(text, "too many words");
    }
  } else {
    refuse(text,
           "unknown kind \"" + std::string(verb) + "\" (click, type, scroll, tab or view_form)");
  }
  return event;
}

std::optional<ValueRange> accepted_values(const shared::ControlTree& tree,
                                          const lumara::UserEvent& event) {
  using Class = platform::forms::ControlClass;
  using Kind = lumara::UserEvent::Kind;
  const shared::ControlEntry* entry = tree.find(event.control);
  if (entry == nullptr || !entry->visible()) {
    return std::nullopt;
  }
  if (event.kind == Kind::Scroll &&
      (entry->cls == Class::HScrollBar || entry->cls == Class::VScrollBar)) {
    // A bar whose Max is below 0 runs from Max up to 0.
    int32_t max = entry->get<int32_t>(platform::forms::Property::Max).value_or(0);
    // Ordering both ends keeps low at or below high: a Max of 100 gives 0 to 100, a Max of -5
    // gives -5 to 0.
    return ValueRange{std::min(0, max), std::max(0, max)};
  }
  if (event.kind == Kind::Tab && entry->cls == Class::TabControl) {
    // Tab indexes count from 0, so three tabs give 0 to 2. A tab count of 0 gives 0 to -1, a range
    // that contains nothing.
    return ValueRange{0, entry->get<int32_t>(platform::forms::Property::Tabs).value_or(1) - 1};
  }
  return std::nullopt;
}

}  // namespace host::headless
