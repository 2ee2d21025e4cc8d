/*
 * Creates a small object through ClassFactory and watches two module-wide measures, the live
 * object count and the server lock count, as references come and go. Both outlive a single test,
 * so each test gives back what it took and ends with module_can_unload() true again.
 */
#include "platform/component/class_factory.h"

#include <gtest/gtest.h>

#include "platform/component/module_lifetime.h"
#include "platform/component/ref_counted.h"

namespace platform::component {
namespace {

class Widget : public RefCounted<IUnknown> {
 public:
  HResult query_interface(const Guid& iid, void** out) override {
    *out = nullptr;
    if (iid == IUnknown::iid) {
      return hand_out<IUnknown>(this, out);
    }
    return kNoInterface;
  }
};

IUnknown* make_widget() {
  return new Widget();
}

TEST(ClassFactory, MakesObjectsAndCountsThemWhileTheyLive) {
  // The object count is shared by the whole test program, so the exact values below hold only when
  // nothing is alive at the start.
  ASSERT_TRUE(module_can_unload());
  auto* factory = new ClassFactory(&make_widget);
  EXPECT_EQ(live_objects(), 1);

  void* out = nullptr;
  ASSERT_EQ(factory->create_instance(nullptr, IUnknown::iid, &out), kOk);
  EXPECT_EQ(live_objects(), 2);
  auto* widget = static_cast<IUnknown*>(out);
  // The caller's one reference from create_instance plus this one makes 2.
  EXPECT_EQ(widget->add_ref(), 2u);
  EXPECT_EQ(widget->release(), 1u);

  // An interface the object lacks: no object is left behind.
  EXPECT_EQ(factory->create_instance(nullptr, IDispatch::iid, &out), kNoInterface);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(live_objects(), 2);
  EXPECT_EQ(factory->create_instance(widget, IUnknown::iid, &out), kNoAggregation);

  widget->release();
  factory->release();
  EXPECT_TRUE(module_can_unload());
}

TEST(ClassFactory, ServerLocksKeepTheModule) {
  auto* factory = new ClassFactory(&make_widget);
  factory->lock_server(true);
  factory->lock_server(true);
  factory->release();
  EXPECT_FALSE(module_can_unload());
  count_server_lock(false);
  EXPECT_FALSE(module_can_unload());
  count_server_lock(false);
  EXPECT_TRUE(module_can_unload());
  // An unlock without a lock does not drive the count below zero.
  count_server_lock(false);
  // Had the extra unlock taken the count to -1, this lock would bring it to 0 and the module would
  // look unloadable.
  count_server_lock(true);
  EXPECT_FALSE(module_can_unload());
  count_server_lock(false);
  EXPECT_TRUE(module_can_unload());
}

}  // namespace
}  // namespace platform::component
