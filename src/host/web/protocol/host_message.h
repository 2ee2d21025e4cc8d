#pragma once
// The messages the host sends a page, written as their JSON text. Change batches are written by
// the change writer (change_writer.h).
//
//   welcome:     {"type":"welcome","doc","twips_per_pixel_x","twips_per_pixel_y"}, with
//                "reopened":true (a new document in place of one that is gone) or "resumed":true
//                (the same document, to a page that came back)
//   resumed:     {"type":"resumed","moved_on"} after the whole tree, to a page that came back
//   result:      {"type":"result","call","value"} or {"type":"result","call","error"}
//   message_box: {"type":"message_box","box","text","title"}
//   refused:     {"type":"refused","reason"}, with "reload":true when the page itself is no
//                longer known (its token): loading the page again gets it a new one
//   busy, idle:  {"type":"busy"}, {"type":"idle"}

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace host::web {

enum class WelcomeKind { New, Reopened, Resumed };
std::string welcome_message(std::string_view document_id, float twips_per_pixel_x,
                            float twips_per_pixel_y, WelcomeKind kind = WelcomeKind::New);
std::string resumed_message(bool moved_on);
std::string result_message(int64_t call, const nlohmann::json& value);
std::string failed_result_message(int64_t call, std::string_view error);
std::string message_box_message(int64_t box, std::string_view text, std::string_view title);
std::string refused_message(std::string_view reason, bool reload = false);
std::string_view busy_message();
std::string_view idle_message();

}  // namespace host::web
