#pragma once
// A class factory that makes objects of one class through a creation function.

#include "platform/component/ref_counted.h"
#include "platform/component/unknown.h"

namespace platform::component {

// Makes a new object (one reference, owned by the caller) and returns it as IUnknown.
using ObjectCreator = IUnknown* (*)();

class ClassFactory : public RefCounted<IClassFactory> {
 public:
  explicit ClassFactory(ObjectCreator create) : create_(create) {}

  HResult query_interface(const Guid& iid, void** out) override;
  HResult create_instance(IUnknown* outer, const Guid& iid, void** out) override;
  HResult lock_server(bool lock) override;

 private:
  ObjectCreator create_;
};

}  // namespace platform::component
