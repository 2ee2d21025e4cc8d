#pragma once
// Turns a page script's call into a dispatch call of the document's interface and its result
// back into JSON.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/component/unknown.h"

namespace host::web {

namespace component = platform::component;

// 0x60030006 view_form, 0x60030009 item, 0x6003000A ItemCount.
component::DispId dispatch_id_of(const std::string& method);

// The arguments in the method's parameter order, each as the type the method takes when the
// page gave a number that fits it or a text; anything else goes as it came and the method's
// own conversion decides.
std::vector<component::Variant> call_arguments(const std::string& method,
                                               const nlohmann::json& args);

nlohmann::json to_json(const component::Variant& value);

// The message a page sees when a call failed.
std::string call_failure_text(component::HResult result, const component::ExcepInfo& excep);

}  // namespace host::web
