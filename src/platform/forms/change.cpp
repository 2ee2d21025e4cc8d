#include "platform/forms/change.h"

namespace platform::forms {

std::string_view kind_name(Change::Kind k) {
  switch (k) {
    case Change::Kind::Create:
      return "create";
    case Change::Kind::Set:
      return "set";
    case Change::Kind::Reparent:
      return "reparent";
    case Change::Kind::ZOrder:
      return "zorder";
    case Change::Kind::Destroy:
      return "destroy";
    case Change::Kind::Refresh:
      return "refresh";
    case Change::Kind::MessageBox:
      return "message_box";
  }
  return "unknown";
}

namespace {
nlohmann::json optional_id(const std::optional<int>& id) {
  return id ? nlohmann::json(*id) : nlohmann::json(nullptr);
}
}  // namespace

nlohmann::json to_json(const Change& c) {
  nlohmann::json j;
  j["op"] = std::string(kind_name(c.kind));
  switch (c.kind) {
    case Change::Kind::Create:
      j["id"] = c.id;
      j["name"] = c.name;
      j["index"] = c.index ? nlohmann::json(*c.index) : nlohmann::json(nullptr);
      j["cls"] = std::string(class_name(c.cls));
      j["container"] = optional_id(c.container);
      j["props"] = c.value;
      break;
    case Change::Kind::Set:
      j["id"] = c.id;
      j["prop"] = c.prop;
      j["value"] = c.value;
      break;
    case Change::Kind::Reparent:
      j["id"] = c.id;
      j["container"] = optional_id(c.container);
      break;
    case Change::Kind::ZOrder:
      j["container"] = optional_id(c.container);
      if (c.value.is_array()) {
        j["order"] = c.value;
      } else {
        j["id"] = c.value.value("id", 0);
        j["position"] = c.value.value("position", 0);
      }
      break;
    case Change::Kind::Destroy:
    case Change::Kind::Refresh:
      j["id"] = c.id;
      break;
    case Change::Kind::MessageBox:
      j["text"] = c.value.value("text", "");
      j["title"] = c.value.value("title", "");
      break;
  }
  return j;
}

}  // namespace platform::forms
