#pragma once
// The reference-counted base of every object of the module: starts with one reference, deletes
// itself on the last release and counts itself among the module's live objects.

#include <atomic>
#include <cstdint>

#include "platform/component/module_lifetime.h"
#include "platform/component/unknown.h"

namespace platform::component {

template <typename... Interfaces>
class RefCounted : public Interfaces... {
 public:
  RefCounted() { count_object_created(); }
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  uint32_t add_ref() override { return ++references_; }
  uint32_t release() override {
    uint32_t left = --references_;
    if (left == 0) {
      delete this;
    }
    return left;
  }

 protected:
  ~RefCounted() override { count_object_destroyed(); }

 private:
  std::atomic<uint32_t> references_{1};
};

// Hands out one interface of an object: adds a reference and stores it in out.
template <typename Interface, typename Object>
HResult hand_out(Object* object, void** out) {
  Interface* p = object;
  p->add_ref();
  *out = p;
  return kOk;
}

}  // namespace platform::component
