#pragma once
// The messages a page sends to its document's host, read from their JSON text. Anything that
// is not one of them, or lacks a field of the right type, is nullopt (dropped and counted).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "lumara/shell/tessaly_interface.h"

namespace host::web {

struct Hello {
  std::string address;  // the page's own address, as the browser shows it
  double width_px = 0;  // the client area in CSS pixels
  double height_px = 0;
  std::string token;  // the page token written into the page; empty when the page sent none
  // A page whose connection dropped comes back to its document: its id, and the number of the
  // last batch the page drew.
  std::optional<std::string> resume;
  int64_t last_batch = 0;
};

// The page's client area changed size.
struct Resize {
  double width_px = 0;
  double height_px = 0;
};

struct BatchAck {
  int64_t batch = 0;
};

struct PageEvent {
  std::string document;  // the id the host gave the page
  lumara::UserEvent event;
};

struct MessageBoxClosed {
  int64_t box = 0;
};

// window.tessaly.<method>(...args) from a page script.
struct PageCall {
  int64_t call = 0;
  std::string method;   // "view_form", "item" or "ItemCount"
  nlohmann::json args;  // an array
};

using PageMessage = std::variant<Hello, BatchAck, PageEvent, MessageBoxClosed, PageCall, Resize>;

std::optional<PageMessage> parse_page_message(std::string_view text);

}  // namespace host::web
