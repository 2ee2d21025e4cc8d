#pragma once
// A type library described in code: the library, its interfaces with their methods and
// dispatch ids, and its classes, with the flags the platform gives them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component/guid.h"
#include "platform/component/unknown.h"

namespace platform::component {

// Library flags.
constexpr uint16_t kLibFlagRestricted = 0x1;
constexpr uint16_t kLibFlagControl = 0x2;
constexpr uint16_t kLibFlagHidden = 0x4;
constexpr uint16_t kLibFlagHasDiskImage = 0x8;

// Type flags of interfaces and classes.
constexpr uint16_t kTypeFlagAppObject = 0x1;
constexpr uint16_t kTypeFlagCanCreate = 0x2;
constexpr uint16_t kTypeFlagLicensed = 0x4;
constexpr uint16_t kTypeFlagControl = 0x20;
constexpr uint16_t kTypeFlagHidden = 0x10;
constexpr uint16_t kTypeFlagDual = 0x40;
constexpr uint16_t kTypeFlagNonExtensible = 0x80;
constexpr uint16_t kTypeFlagOleAutomation = 0x100;

enum class ParamType { Int16, Int32, Text };

struct ParamDescription {
  std::string name;
  ParamType type;
  bool by_reference = true;
};

struct MethodDescription {
  std::string name;
  DispId dispid;
  std::vector<ParamDescription> params;
  ParamType result;
};

struct InterfaceDescription {
  std::string name;
  Guid iid;
  uint16_t flags = 0;
  std::vector<MethodDescription> methods;  // in function-table order

  // A method by its name, compared without regard to letter case as dispatch names are.
  const MethodDescription* find_method(std::string_view name) const;
  const MethodDescription* find_method(DispId id) const;
};

struct ClassDescription {
  std::string name;
  Guid clsid;
  uint16_t flags = 0;
  std::string default_interface;
};

struct TypeLibraryDescription {
  std::string name;
  Guid libid;
  uint16_t major_version = 1;
  uint16_t minor_version = 0;
  uint32_t locale = 0;
  uint16_t flags = 0;
  std::vector<std::string> imports;
  std::vector<InterfaceDescription> interfaces;
  std::vector<ClassDescription> classes;

  const InterfaceDescription* find_interface(std::string_view name) const;
  // "1.0"
  std::string version_text() const;
};

// Names to dispatch ids: names[0] is the method, the rest are its parameters (their positions
// are their ids). Every unknown name gets -1 and the call reports kUnknownName.
HResult ids_of_names(const InterfaceDescription& interface, const std::vector<std::string>& names,
                     std::vector<DispId>& ids);

}  // namespace platform::component
