/*
 * Turns a failed result of the document's interface back into a run-time error. The number comes
 * out of the result code, while the description is fetched from the same object through its
 * document-object interface.
 */
#include "lumara/shell/own_interface.h"

#include <string>

#include "lumara/shell/tessaly_interface.h"
#include "platform/runtime/runtime_error.h"

namespace lumara {

namespace pc = platform::component;

namespace {

constexpr uint32_t kRuntimeErrorFacility = 0x800A0000u;
constexpr int kAutomationError = 440;

std::string description_of_last_error(ITessaly& self) {
  std::string description;
  void* p = nullptr;
  if (pc::succeeded(self.query_interface(IDocumentObject::iid, &p)) && p != nullptr) {
    auto* document = static_cast<IDocumentObject*>(p);
    document->last_error_description(&description);
    // Gives back the reference that the successful query added.
    document->release();
  }
  return description;
}

}  // namespace

void raise_if_failed(ITessaly& self, pc::HResult hr) {
  if (pc::succeeded(hr)) {
    return;
  }
  auto code = static_cast<uint32_t>(hr);
  // Only codes whose upper half is 0x800A carry an error number in the lower half: 0x800A0006
  // gives 6. Other failures become 440.
  int number = (code & 0xFFFF0000u) == kRuntimeErrorFacility ? static_cast<int>(code & 0xFFFF)
                                                             : kAutomationError;
  std::string description = description_of_last_error(self);
  if (description.empty()) {
    description = "Method of the document failed";
  }
  platform::runtime::raise(number, description);
}

}  // namespace lumara
