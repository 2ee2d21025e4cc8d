/*
 * Carries a page script's call across the border between JSON and Variant, in both directions. A
 * method name is looked up in two places, dispatch_id_of for its id and parameters_of for its
 * parameter types, so a new method needs an entry in both. call_arguments pairs each JSON argument
 * with the type at its position, and to_json and call_failure_text turn the outcome into what the
 * page receives.
 */
#include "host/web/page_call.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "lumara/shell/tessaly_interface.h"

namespace host::web {

namespace {

using component::Variant;
using nlohmann::json;

enum class Param { Int16, Int32, Text };

// An unlisted method gets an empty list, so its arguments are converted by their JSON type alone.
std::vector<Param> parameters_of(const std::string& method) {
  if (method == "view_form") {
    return {Param::Int32, Param::Int32, Param::Text, Param::Text,
            Param::Text,  Param::Text,  Param::Text};
  }
  if (method == "item") {
    return {Param::Text, Param::Int16, Param::Int16, Param::Text};
  }
  if (method == "ItemCount") {
    return {Param::Text, Param::Text};
  }
  return {};
}

// For int16_t, 32767 stays an integer but 40000 goes on as the double 40000.0. A JSON 2.0 also
// stays a double, because the parser stores it as floating point.
template <typename Int>
Variant whole_number(const json& value) {
  if (value.is_number_integer()) {
    int64_t v = value.get<int64_t>();
    if (v >= std::numeric_limits<Int>::min() && v <= std::numeric_limits<Int>::max()) {
      return static_cast<Int>(v);
    }
  }
  return value.get<double>();
}

Variant as_variant(const json& value, std::optional<Param> param) {
  if (value.is_string()) {
    return value.get<std::string>();
  }
  if (value.is_boolean()) {
    return value.get<bool>();
  }
  if (value.is_number()) {
    if (param == Param::Int16) {
      return whole_number<int16_t>(value);
    }
    if (param == Param::Int32) {
      return whole_number<int32_t>(value);
    }
    if (param == Param::Text) {
      // A page script may pass a number where a text is expected ("1|2" items): its text.
      return value.is_number_integer() ? std::to_string(value.get<int64_t>()) : value.dump();
    }
    return value.get<double>();
  }
  // Null, arrays and objects all become the empty variant.
  return std::monostate{};
}

}  // namespace

component::DispId dispatch_id_of(const std::string& method) {
  if (method == "view_form") {
    return lumara::kDispViewForm;
  }
  if (method == "item") {
    return lumara::kDispItem;
  }
  if (method == "ItemCount") {
    return lumara::kDispItemCount;
  }
  // Names are compared exactly, so "Item" does not find "item" and yields 0.
  return 0;
}

std::vector<Variant> call_arguments(const std::string& method, const json& args) {
  std::vector<Param> params = parameters_of(method);
  std::vector<Variant> out;
  // The count is not checked here: surplus arguments are passed on without a parameter type, and
  // absent ones are not filled in.
  for (size_t i = 0; i < args.size(); ++i) {
    std::optional<Param> param;
    if (i < params.size()) {
      param = params[i];
    }
    out.push_back(as_variant(args[i], param));
  }
  return out;
}

json to_json(const Variant& value) {
  return std::visit(
      [](const auto& v) -> json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          // JSON has no NaN or infinity, so the page gets null for them.
          return std::isfinite(v) ? json(v) : json(nullptr);
        } else {
          return v;
        }
      },
      value);
}

std::string call_failure_text(component::HResult result, const component::ExcepInfo& excep) {
  // The method's own description takes precedence over the general text for the result code.
  if (!excep.description.empty()) {
    return excep.description;
  }
  switch (result) {
    case component::kBadParamCount:
      return "Wrong number of arguments";
    case component::kTypeMismatch:
      return "Type mismatch";
    case component::kMemberNotFound:
      return "Member not found";
    default:
      // The cast prints the code as its 32-bit pattern: -1 reads 0xFFFFFFFF instead of a negative
      // number.
      return fmt::format("Call failed (0x{:08X})", static_cast<uint32_t>(result));
  }
}

}  // namespace host::web
