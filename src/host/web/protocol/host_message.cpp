/*
 * Builds the host's single messages to a page as JSON text. Messages with variable content are put
 * together as JSON values and pass through text_of(), so quoting and bad bytes are handled in one
 * place; busy and idle are fixed texts.
 */
#include "host/web/protocol/host_message.h"

namespace host::web {

using nlohmann::json;

namespace {

// Text from the document or a driver may hold bytes that are no UTF-8: they are replaced,
// never a reason to fail.
std::string text_of(const json& message) {
  // -1 writes everything on one line, and false leaves valid non-ASCII characters as UTF-8.
  // Without the replace handler, dump() would throw on a bad byte.
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string welcome_message(std::string_view document_id, float twips_per_pixel_x,
                            float twips_per_pixel_y, WelcomeKind kind) {
  json message{{"type", "welcome"},
               {"doc", document_id},
               {"twips_per_pixel_x", twips_per_pixel_x},
               {"twips_per_pixel_y", twips_per_pixel_y}};
  // The flags are added only when true, so a new document's welcome has neither key.
  if (kind == WelcomeKind::Reopened) {
    message["reopened"] = true;
  }
  if (kind == WelcomeKind::Resumed) {
    message["resumed"] = true;
  }
  return text_of(message);
}

std::string resumed_message(bool moved_on) {
  return text_of({{"type", "resumed"}, {"moved_on", moved_on}});
}

std::string result_message(int64_t call, const json& value) {
  return text_of({{"type", "result"}, {"call", call}, {"value", value}});
}

// Has the same type and call number as a successful result; the page tells them apart by "error"
// standing in place of "value".
std::string failed_result_message(int64_t call, std::string_view error) {
  return text_of({{"type", "result"}, {"call", call}, {"error", error}});
}

std::string message_box_message(int64_t box, std::string_view text, std::string_view title) {
  return text_of({{"type", "message_box"}, {"box", box}, {"text", text}, {"title", title}});
}

std::string refused_message(std::string_view reason, bool reload) {
  json message{{"type", "refused"}, {"reason", reason}};
  if (reload) {
    message["reload"] = true;
  }
  return text_of(message);
}

std::string_view busy_message() {
  // The view points at a literal, which lives as long as the program, so callers may keep it.
  return R"({"type":"busy"})";
}

std::string_view idle_message() {
  return R"({"type":"idle"})";
}

}  // namespace host::web
