#pragma once
// Our small in-process component model: result codes, reference-counted objects with
// query_interface, the class factory and dispatch through a small Variant.

#include <atomic>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/component/guid.h"

namespace platform::component {

using HResult = int32_t;
constexpr HResult kOk = 0;
constexpr HResult kFalse = 1;
constexpr HResult kFail = static_cast<HResult>(0x80004005);
constexpr HResult kNoInterface = static_cast<HResult>(0x80004002);
constexpr HResult kPointer = static_cast<HResult>(0x80004003);
constexpr HResult kNoAggregation = static_cast<HResult>(0x80040110);
constexpr HResult kClassNotAvailable = static_cast<HResult>(0x80040111);
constexpr HResult kMemberNotFound = static_cast<HResult>(0x80020003);
constexpr HResult kTypeMismatch = static_cast<HResult>(0x80020005);
constexpr HResult kUnknownName = static_cast<HResult>(0x80020006);
constexpr HResult kException = static_cast<HResult>(0x80020009);
constexpr HResult kBadParamCount = static_cast<HResult>(0x8002000E);
constexpr HResult kSelfRegError = static_cast<HResult>(0x80040200);
// A run-time error with number n that leaves a method: 0x800A0000 | n.
constexpr HResult runtime_error_result(int number) {
  return static_cast<HResult>(0x800A0000u | static_cast<uint32_t>(number & 0xFFFF));
}
constexpr bool succeeded(HResult hr) {
  return hr >= 0;
}

class IUnknown {
 public:
  static constexpr Guid iid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HResult query_interface(const Guid& iid, void** out) = 0;
  virtual uint32_t add_ref() = 0;
  virtual uint32_t release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  static constexpr Guid iid{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  // outer must be null (no aggregation).
  virtual HResult create_instance(IUnknown* outer, const Guid& iid, void** out) = 0;
  virtual HResult lock_server(bool lock) = 0;
};

using DispId = int32_t;

// The dispatch Variant: empty, boolean, 16/32-bit integers, single, double, text.
using Variant = std::variant<std::monostate, bool, int16_t, int32_t, float, double, std::string>;

struct ExcepInfo {
  int number = 0;  // the run-time error number, when one left the method
  std::string source;
  std::string description;
};

class IDispatch : public IUnknown {
 public:
  static constexpr Guid iid{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HResult ids_of_names(const std::vector<std::string>& names, std::vector<DispId>& ids) = 0;
  // Calls a method. args are in the method's parameter order and passed by reference: the
  // method may write back into them; result receives the return value.
  virtual HResult invoke(DispId id, std::vector<Variant>& args, Variant* result,
                         ExcepInfo* excep) = 0;
};

// Signatures of the exported entry points.
using DllGetClassObjectFn = HResult (*)(const Guid* clsid, const Guid* iid, void** out);
using DllCanUnloadNowFn = HResult (*)();
using DllRegisterServerFn = HResult (*)();
using DllUnregisterServerFn = HResult (*)();

}  // namespace platform::component
