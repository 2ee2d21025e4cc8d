/*
 * Creates objects through the stored function and hands out the interface asked for, clearing the
 * caller's pointer before anything can fail.
 */
#include "platform/component/class_factory.h"

#include <new>

namespace platform::component {

HResult ClassFactory::query_interface(const Guid& iid, void** out) {
  if (out == nullptr) {
    return kPointer;
  }
  *out = nullptr;
  if (iid == IUnknown::iid || iid == IClassFactory::iid) {
    return hand_out<IClassFactory>(this, out);
  }
  return kNoInterface;
}

HResult ClassFactory::create_instance(IUnknown* outer, const Guid& iid, void** out) {
  if (out == nullptr) {
    return kPointer;
  }
  *out = nullptr;
  if (outer != nullptr) {
    return kNoAggregation;
  }
  IUnknown* object = nullptr;
  try {
    object = create_();
  } catch (const std::bad_alloc&) {
    return static_cast<HResult>(0x8007000E);  // out of memory
  }
  HResult hr = object->query_interface(iid, out);
  // Drops the creator's own reference in both cases: after a successful query the caller's
  // reference keeps the object alive, after a failed one this release ends it.
  object->release();
  return hr;
}

HResult ClassFactory::lock_server(bool lock) {
  count_server_lock(lock);
  return kOk;
}

}  // namespace platform::component
