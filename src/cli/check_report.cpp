/*
 * Turns a list of checked windows into one string: a fixed-width table, a JSON document or JUnit
 * XML. All three take their failure total from CheckedWindow::failed(), so the totals agree for
 * the same input. The table and the XML also share one list of problem texts, while the JSON keeps
 * the raw fields apart. Stored text is escaped where it enters a format: printable_text for the
 * table, markup_text for the XML, the JSON library's own dump for the JSON.
 */
#include "cli/check_report.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/markup_text.h"
#include "platform/runtime/utf8_sequence.h"

namespace lumara::cli {

using platform::runtime::markup_text;

namespace {

// Callers pass values below 0x100, so the result is four characters long: 0x1B becomes \x1b.
std::string hex_escape(uint32_t code) {
  return fmt::format("\\x{:02x}", code);
}

// The division is done in double to keep the fraction: 12345 microseconds give "12.3".
std::string duration_ms(std::chrono::microseconds time) {
  return fmt::format("{:.1f}", static_cast<double>(time.count()) / 1000.0);
}

std::string number_or_dash(const std::optional<int32_t>& n) {
  return n ? std::to_string(*n) : "-";
}

// What went wrong, one text per problem, for the table and JUnit.
std::vector<std::string> problems(const CheckedWindow& w) {
  // The order counts: check_junit takes the first entry as the headline of the failure.
  std::vector<std::string> out;
  if (!w.window.problem.empty()) {
    out.push_back("not drawn: " + w.window.problem);
  }
  if (!w.check.failure.empty()) {
    out.push_back("no document: " + w.check.failure);
  }
  for (const std::string& box : w.check.message_boxes) {
    out.push_back("message box: " + box);
  }
  for (const std::string& error : w.check.unhandled) {
    out.push_back("unhandled error: " + error);
  }
  return out;
}

// Failure is tested first, so "partial" is left for a window that did not fail but was not drawn
// in full.
std::string status_of(const CheckedWindow& w) {
  if (w.failed()) {
    return "FAIL";
  }
  return w.check.drawn_in_full() ? "ok" : "partial";
}

size_t failures(const std::vector<CheckedWindow>& windows) {
  return static_cast<size_t>(
      std::count_if(windows.begin(), windows.end(), [](const auto& w) { return w.failed(); }));
}

}  // namespace

// Walks whole UTF-8 sequences, not bytes. A bytewise test for C1 controls would also hit the
// second byte of ordinary letters, such as the 0x89 in É (C3 89).
std::string printable_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    auto [code, length] = platform::runtime::utf8_sequence_at(text, at);
    // A zero length would leave the loop standing still, so the single byte is escaped and stepped
    // over. Without the cast, a byte above 0x7F would be sign-extended where char is signed, and
    // 0xFF would come out as \xffffffff.
    if (length == 0) {
      out += hex_escape(static_cast<unsigned char>(text[at]));
      ++at;
      continue;
    }
    // The test is on the decoded code, so the two bytes C2 9B become the one escape \x9b. Line
    // feeds and tabs are escaped too, which keeps a title on its own table row.
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) {
      out += hex_escape(code);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

std::string shortened(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) {
    return std::string(text);
  }
  // Room is kept for the three dots: a limit of 40 leaves at most 37 bytes of text.
  size_t cut = bytes > 3 ? bytes - 3 : 0;
  // Bytes of the form 10xxxxxx continue a character. If a two-byte letter lies at offsets 36 and
  // 37, a cut at 37 moves back to 36 and the letter is dropped whole.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return std::string(text.substr(0, cut)) + "...";
}

std::string check_table(const std::vector<CheckedWindow>& windows, const std::string& source) {
  // The column widths here and in the row format below must stay the same, or the headings drift
  // away from their values.
  std::string out =
      fmt::format("{:>10} {:>11}  {:<40} {:>8} {:>4} {:>5} {:>6} {:>8}  {}\n", "id", "objid",
                  "title", "controls", "tabs", "boxes", "errors", "ms", "result");
  for (const CheckedWindow& w : windows) {
    // Escaping comes before shortening, because one control byte grows to four characters and
    // could push the title past its 40 bytes.
    std::string title = shortened(printable_text(w.window.title), 40);
    out += fmt::format("{:>10} {:>11}  {:<40} {:>8} {:>4} {:>5} {:>6} {:>8}  {}\n",
                       number_or_dash(w.window.id), number_or_dash(w.window.objid), title,
                       w.check.controls, w.check.tabs.size(), w.check.message_boxes.size(),
                       w.check.unhandled.size(), duration_ms(w.check.time), status_of(w));
    for (const std::string& problem : problems(w)) {
      // The indent is the width in front of the title column, 10 + 1 + 11 + 2 = 24, so a problem
      // starts under the title.
      out += fmt::format("{:>24}{}\n", "", printable_text(problem));
    }
  }
  out += fmt::format("{}: {} windows, {} failed\n", printable_text(source), windows.size(),
                     failures(windows));
  return out;
}

std::string check_json(const std::vector<CheckedWindow>& windows, const std::string& source) {
  nlohmann::json list = nlohmann::json::array();
  for (const CheckedWindow& w : windows) {
    nlohmann::json tabs = nlohmann::json::array();
    for (const auto& tab : w.check.tabs) {
      tabs.push_back({{"tab", tab.tab},
                      {"caption", tab.caption},
                      {"controls", tab.controls},
                      {"message_boxes", tab.message_boxes},
                      {"unhandled", tab.unhandled}});
    }
    // A missing number becomes JSON null, so a reader sees either a number or null, not the
    // table's "-".
    auto maybe = [](const std::optional<int32_t>& n) {
      return n ? nlohmann::json(*n) : nlohmann::json();
    };
    // "problem" holds a single text: the window's own problem, or the check's failure when that is
    // empty. Message boxes and unhandled errors are found in their arrays only.
    list.push_back({{"id", maybe(w.window.id)},
                    {"objid", maybe(w.window.objid)},
                    {"title", w.window.title},
                    {"controls", w.check.controls},
                    {"tabs", tabs},
                    {"message_boxes", w.check.message_boxes},
                    {"unhandled", w.check.unhandled},
                    {"time_ms", static_cast<double>(w.check.time.count()) / 1000.0},
                    {"drawn_in_full", w.check.drawn_in_full()},
                    {"failed", w.failed()},
                    {"problem", w.window.problem.empty() ? w.check.failure : w.window.problem}});
  }
  nlohmann::json out = {{"source", source},
                        {"windows", list},
                        {"failed", failures(windows)},
                        {"count", windows.size()}};
  // By default dump throws on bytes that are not UTF-8. The replace handler writes U+FFFD instead,
  // so one badly stored title does not cost the whole report.
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string check_junit(const std::vector<CheckedWindow>& windows, const std::string& source) {
  // The suite's time is the sum of the windows' times, written in seconds: 2500000 microseconds
  // give 2.500.
  std::chrono::microseconds total{0};
  for (const CheckedWindow& w : windows) {
    total += w.check.time;
  }
  std::string suite = markup_text("lumara check " + source);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += fmt::format("<testsuites name=\"{}\" tests=\"{}\" failures=\"{}\">\n", suite,
                     windows.size(), failures(windows));
  out +=
      fmt::format("  <testsuite name=\"{}\" tests=\"{}\" failures=\"{}\" time=\"{:.3f}\">\n", suite,
                  windows.size(), failures(windows), static_cast<double>(total.count()) / 1e6);
  for (const CheckedWindow& w : windows) {
    std::string name = w.window.label() + " " + w.window.title;
    // The element stays open here so that a failure can be nested in it; the closing tag follows
    // for passed and failed windows alike.
    out += fmt::format("    <testcase classname=\"{}\" name=\"{}\" time=\"{:.3f}\">", suite,
                       markup_text(name), static_cast<double>(w.check.time.count()) / 1e6);
    std::vector<std::string> found = problems(w);
    if (!found.empty()) {
      std::string text;
      for (const std::string& problem : found) {
        text += problem + "\n";
      }
      // The attribute carries the first problem, the body lists them all, one a line.
      out += fmt::format("\n      <failure message=\"{}\">{}</failure>\n    ",
                         markup_text(found[0]), markup_text(text));
    }
    out += "</testcase>\n";
  }
  out += "  </testsuite>\n</testsuites>\n";
  return out;
}

}  // namespace lumara::cli
