// A page's WebSocket messages are outside input: any text is one well-formed message or
// nothing. The first byte picks either the bytes as they stand or a message of each type with
// the rest of the input spliced in as one field's JSON value, so that deep fields get reached
// without a seed corpus.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/web/protocol/page_message.h"

namespace {

using host::web::PageMessage;

constexpr std::string_view kTemplates[][2] = {
    {R"m({"type":"hello","address":"http://127.0.0.1/form?p=1","width":)m", R"m(,"height":600})m"},
    {R"m({"type":"hello","width":800,"height":600,"address":)m", "}"},
    {R"m({"type":"ack","batch":)m", "}"},
    {R"m({"type":"event","doc":"d","kind":"tab","control":"SSTab1(0)","value":)m", "}"},
    {R"m({"type":"event","doc":"d","kind":"text","control":"Text1(0)","text":)m", "}"},
    {R"m({"type":"event","doc":"d","control":"Command0","kind":)m", "}"},
    {R"m({"type":"event","doc":"d","kind":"scroll","control":)m", R"m(,"value":3})m"},
    {R"m({"type":"message_box_closed","box":)m", "}"},
    {R"m({"type":"call","call":1,"method":"view_form","args":)m", "}"},
    {R"m({"type":"call","call":1,"args":[],"method":)m", "}"},
    {R"m({"type":)m", "}"},
};
constexpr size_t kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

// What a parsed message promises its users; a broken promise is a crash for the fuzzer.
void check(const PageMessage& message) {
  if (const auto* hello = std::get_if<host::web::Hello>(&message)) {
    for (double size : {hello->width_px, hello->height_px})
      if (!std::isfinite(size) || size < 0 || size > 100000) __builtin_trap();
  } else if (const auto* call = std::get_if<host::web::PageCall>(&message)) {
    if (!call->args.is_array()) __builtin_trap();
    if (call->method != "view_form" && call->method != "item" && call->method != "ItemCount")
      __builtin_trap();
  }
}

void parse_and_check(std::string_view text) {
  if (std::optional<PageMessage> message = host::web::parse_page_message(text)) check(*message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t pick = data[0] % (kTemplateCount + 1);
  if (pick == kTemplateCount) {
    parse_and_check(rest);
    return 0;
  }
  std::string text(kTemplates[pick][0]);
  text.append(rest);
  text.append(kTemplates[pick][1]);
  parse_and_check(text);
  return 0;
}
