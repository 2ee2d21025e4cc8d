/*
 * Turns changes and property values into JSON that tests can compare. change_json writes the
 * operation's name and then only the keys that belong to its kind; property values pass through
 * value_json, whether single or gathered by props_json. Floats all go through number, so equal
 * values look the same wherever they occur.
 */
#include "support/platform/change_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace platform::forms::testing {

using nlohmann::json;

namespace {

// A whole value as an integer; any other as the shortest decimal of the single-precision value.
json number(float v) {
  if (v == std::trunc(v)) {
    return static_cast<int64_t>(v);
  }
  // Widening 0.1f straight to double would give 0.10000000149011612. Writing the float's shortest
  // text, "0.1", and reading that back as a double gives 0.1, which matches the literal in a test.
  char buf[32];
  auto written = std::to_chars(buf, buf + sizeof buf, v);
  double shortest = v;
  std::from_chars(buf, written.ptr, shortest);
  return shortest;
}

// A missing id becomes null, so the key is still present in the object.
json optional_id(const std::optional<int>& id) {
  return id ? json(*id) : json(nullptr);
}

}  // namespace

json value_json(const PropertyValue& value) {
  // The variant's type picks the overload, so a bool stays a JSON boolean and does not turn into a
  // number.
  struct Visit {
    json operator()(bool v) const { return v; }
    json operator()(int32_t v) const { return v; }
    json operator()(float v) const { return number(v); }
    json operator()(const std::string& v) const { return v; }
    json operator()(const std::vector<std::string>& v) const { return v; }
    json operator()(const std::vector<GridColumn>& columns) const {
      // Starting from an array makes an empty column list come out as [] instead of null.
      json all = json::array();
      for (const GridColumn& c : columns) {
        all.push_back(
            {{"Caption", c.caption}, {"Width", number(c.width)}, {"Alignment", c.alignment}});
      }
      return all;
    }
  };
  return std::visit(Visit{}, value);
}

json props_json(const PropertyList& props) {
  // Starts as an object so that an empty list gives {}. If a property occurs twice, the later
  // setting wins.
  json out = json::object();
  for (const PropertySetting& s : props.settings()) {
    out[std::string(property_name(s.property))] = value_json(s.value);
  }
  return out;
}

json change_json(const Change& c) {
  json j;
  j["op"] = std::string(kind_name(c.kind));
  switch (c.kind) {
    case Change::Kind::Create:
      j["id"] = c.id;
      j["name"] = c.name;
      j["index"] = optional_id(c.index);
      j["cls"] = std::string(class_name(c.cls));
      j["container"] = optional_id(c.container);
      j["props"] = props_json(c.props);
      break;
    case Change::Kind::Set:
      j["id"] = c.id;
      j["prop"] = std::string(property_name(c.prop));
      j["value"] = value_json(c.value);
      break;
    case Change::Kind::Reparent:
      j["id"] = c.id;
      j["container"] = optional_id(c.container);
      break;
    case Change::Kind::ZOrder:
      j["container"] = optional_id(c.container);
      // A z-order change carries either the container's whole order or one control's new position,
      // never both.
      if (c.whole_order) {
        j["order"] = c.order;
      } else {
        j["id"] = c.id;
        j["position"] = c.position;
      }
      break;
    case Change::Kind::Destroy:
    case Change::Kind::Refresh:
      j["id"] = c.id;
      break;
    case Change::Kind::MessageBox:
      j["text"] = c.text;
      j["title"] = c.title;
      break;
  }
  return j;
}

}  // namespace platform::forms::testing
