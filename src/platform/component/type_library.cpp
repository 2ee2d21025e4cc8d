/*
 * Answers lookups in a type library description by linear search and turns names into dispatch
 * ids. The finders return pointers into the description's own vectors, so a result is valid only
 * while the description lives and those vectors are unchanged; null means not found. ids_of_names
 * builds on find_method and then searches that method's parameters.
 */
#include "platform/component/type_library.h"

#include <algorithm>

#include "platform/runtime/ascii_case.h"

namespace platform::component {

namespace {

bool same_name(std::string_view a, std::string_view b) {
  return runtime::equals_ignoring_ascii_case(a, b);
}

}  // namespace

const MethodDescription* InterfaceDescription::find_method(std::string_view name) const {
  for (const auto& m : methods) {
    if (same_name(m.name, name)) {
      return &m;
    }
  }
  return nullptr;
}

const MethodDescription* InterfaceDescription::find_method(DispId id) const {
  for (const auto& m : methods) {
    if (m.dispid == id) {
      return &m;
    }
  }
  return nullptr;
}

// Unlike method names, interface names must match in letter case.
const InterfaceDescription* TypeLibraryDescription::find_interface(std::string_view name) const {
  for (const auto& i : interfaces) {
    if (i.name == name) {
      return &i;
    }
  }
  return nullptr;
}

std::string TypeLibraryDescription::version_text() const {
  return std::to_string(major_version) + "." + std::to_string(minor_version);
}

HResult ids_of_names(const InterfaceDescription& interface, const std::vector<std::string>& names,
                     std::vector<DispId>& ids) {
  // Presetting -1 lets the early returns and the skipped names below leave the right mark without
  // further work.
  ids.assign(names.size(), -1);
  if (names.empty()) {
    return kUnknownName;
  }
  const MethodDescription* method = interface.find_method(names[0]);
  if (method == nullptr) {
    return kUnknownName;
  }
  ids[0] = method->dispid;
  bool all_known = true;
  for (size_t i = 1; i < names.size(); ++i) {
    const auto& params = method->params;
    auto it = std::find_if(params.begin(), params.end(),
                           [&](const ParamDescription& p) { return same_name(p.name, names[i]); });
    if (it == params.end()) {
      all_known = false;
      // The search goes on after an unknown name so that later ones still get their ids. For
      // parameters (path, mode), the names {method, "mode", "x", "path"} give {dispid, 1, -1, 0}
      // and kUnknownName.
      continue;
    }
    ids[i] = static_cast<DispId>(it - params.begin());
  }
  return all_known ? kOk : kUnknownName;
}

}  // namespace platform::component
