// The built component library, loaded the way a host loads it: its four entry points, its
// registration in a registry file, its version block and a document made through its factory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "host/component/component_library.h"
#include "platform/component/registry_file.h"
#include "support/fake_site.h"
#include "support/platform/temp_directory.h"

namespace lumara {
namespace {

namespace pc = platform::component;
using host::ComponentLibrary;
using host::ComPtr;

// Points LUMARA_REGISTRY at a registry file in a fresh directory for the test's duration.
class TemporaryRegistry {
 public:
  // path_ is built from directory_, so directory_ has to stay the earlier field: members are
  // initialised in declaration order, whatever the order written here.
  TemporaryRegistry() : path_(directory_.file("registry.toml")) {
    // The old value is copied into a std::string because the pointer from getenv may no longer
    // hold once setenv changes the same variable.
    if (const char* old = std::getenv("LUMARA_REGISTRY")) {
      old_ = old;
    }
    setenv("LUMARA_REGISTRY", path_.c_str(), 1);
  }
  ~TemporaryRegistry() {
    // An empty old_ stands for "there was no value before", so the variable is removed instead of
    // being set to an empty text.
    if (old_.empty()) {
      unsetenv("LUMARA_REGISTRY");
    } else {
      setenv("LUMARA_REGISTRY", old_.c_str(), 1);
    }
  }
  const std::string& path() const { return path_; }

 private:
  testing::TempDirectory directory_;
  std::string path_;
  std::string old_;
};

class ComponentLibraryTest : public ::testing::Test {
 protected:
  // GoogleTest builds a fresh fixture for each test, so the library object is new each time. The
  // ComPtrs in the test bodies are locals and are gone before this member is destroyed, which
  // keeps their objects from outliving it.
  ComponentLibrary library{LUMARA_COMPONENT_PATH};
};

TEST_F(ComponentLibraryTest, RegistersTheStandardKeysAndUnregistersOnlyThem) {
  TemporaryRegistry registry;
  // Two entries that belong to someone else: another class id and an unrelated software key. They
  // let the last comparison tell "removed its own keys" from "emptied the file".
  pc::RegistryKeys others = {{"CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32",
                              {{"@", "/somewhere/else.so"}, {"ThreadingModel", "Both"}}},
                             {"Software\\Other", {{"kept", "yes"}}}};
  pc::write_registry(registry.path(), others);

  // No path is passed in: the library learns of the test's file through LUMARA_REGISTRY, so the
  // TemporaryRegistry must exist before this call.
  ASSERT_EQ(library.register_server(), pc::kOk);
  // The snapshot is kept after the single checks below, as the second registration is compared
  // with it as a whole.
  pc::RegistryKeys keys = pc::read_registry(registry.path());
  const std::string clsid = "CLSID\\" + pc::to_string(kClassId);
  const std::string libid = pc::to_string(kLibraryId);
  const std::string iid = "Interface\\" + pc::to_string(kInterfaceId);
  using Values = pc::RegistryValues;
  EXPECT_EQ(keys[clsid + "\\InprocServer32"],
            (Values{{"@", LUMARA_COMPONENT_PATH}, {"ThreadingModel", "Apartment"}}));
  EXPECT_EQ(keys[clsid + "\\TypeLib"], (Values{{"@", libid}}));
  EXPECT_EQ(keys[clsid + "\\Version"], (Values{{"@", "1.0"}}));
  EXPECT_EQ(keys[clsid + "\\MiscStatus"], (Values{{"@", "131473"}}));
  EXPECT_EQ(keys["TypeLib\\" + libid + "\\1.0"], (Values{{"@", "quorvel"}}));
  EXPECT_EQ(keys["TypeLib\\" + libid + "\\1.0\\0\\win32"], (Values{{"@", LUMARA_COMPONENT_PATH}}));
  EXPECT_EQ(keys[iid], (Values{{"@", "_tessaly"}}));
  EXPECT_EQ(keys[iid + "\\ProxyStubClsid32"],
            (Values{{"@", "{00020424-0000-0000-C000-000000000046}"}}));
  EXPECT_EQ(keys[iid + "\\TypeLib"], (Values{{"@", libid}, {"Version", "1.0"}}));

  // A host finds the library by its registration.
  ComponentLibrary registered = ComponentLibrary::registered(registry.path());
  EXPECT_EQ(registered.path(), LUMARA_COMPONENT_PATH);

  // Registering twice changes nothing; unregistering leaves exactly what was there before.
  ASSERT_EQ(library.register_server(), pc::kOk);
  // Comparing the whole key set also shows that the foreign entries survive a repeated
  // registration.
  EXPECT_EQ(pc::read_registry(registry.path()), keys);
  ASSERT_EQ(library.unregister_server(), pc::kOk);
  EXPECT_EQ(pc::read_registry(registry.path()), others);
  // With the class key gone, the lookup by registration throws; it does not hand back an object
  // with an empty path.
  EXPECT_THROW(ComponentLibrary::registered(registry.path()), host::ComponentError);
}

TEST_F(ComponentLibraryTest, RegistrationFailsOnAMalformedRegistryAndLeavesItAlone) {
  TemporaryRegistry registry;
  { std::ofstream(registry.path()) << "this is [not toml\n"; }
  // The stream above is a temporary, closed at the end of its own statement, so the malformed text
  // is in the file before the library reads it.
  EXPECT_EQ(library.register_server(), pc::kSelfRegError);
  std::ifstream in(registry.path());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "this is [not toml\n");
}

TEST_F(ComponentLibraryTest, GivesAFactoryOnlyForItsClass) {
  // A non-null start value makes the later null check meaningful: the failed call must have
  // cleared the pointer itself.
  void* out = reinterpret_cast<void*>(1);
  pc::Guid other = kClassId;
  // Flipping the lowest bit gives an id that differs from the real one in a single bit, so a
  // comparison of only part of the id that skipped data1 would be caught.
  other.data1 ^= 1;
  EXPECT_EQ(library.get_class_object(other, pc::IClassFactory::iid, &out), pc::kClassNotAvailable);
  EXPECT_EQ(out, nullptr);
  // Here the class is right and the interface is wrong, since kInterfaceId is not an interface of
  // the factory. The two mistakes have different result codes.
  EXPECT_EQ(library.get_class_object(kClassId, kInterfaceId, &out), pc::kNoInterface);

  ComPtr<pc::IClassFactory> factory = library.class_factory();
  // The factory serves as the outer object just because it is a non-null IUnknown at hand; passing
  // one is what asks for aggregation, which is refused.
  ComPtr<pc::IUnknown> outer = factory.as<pc::IUnknown>();
  void* instance = nullptr;
  EXPECT_EQ(factory->create_instance(outer.get(), IDocumentObject::iid, &instance),
            pc::kNoAggregation);
  EXPECT_EQ(instance, nullptr);
}

TEST_F(ComponentLibraryTest, CanUnloadOnlyWhenNoObjectOrLockLives) {
  // The baseline: a loaded library with no objects may be unloaded, so the kFalse answers below
  // come from what the test creates.
  EXPECT_EQ(library.can_unload_now(), pc::kOk);
  {
    // The inner block ends the document's life, so the next check sees the count after its
    // release.
    ComPtr<IDocumentObject> document = library.create_document();
    EXPECT_EQ(library.can_unload_now(), pc::kFalse);
  }
  EXPECT_EQ(library.can_unload_now(), pc::kOk);

  ComPtr<pc::IClassFactory> factory = library.class_factory();
  // The factory counts as a live object too, even when it has made nothing.
  EXPECT_EQ(library.can_unload_now(), pc::kFalse);
  ASSERT_EQ(factory->lock_server(true), pc::kOk);
  factory.reset();
  // The factory is released by now, so the server lock alone keeps the library in use.
  EXPECT_EQ(library.can_unload_now(), pc::kFalse);
  // The lock taken through the first factory is undone through a second one, so the lock count
  // must belong to the library and not to a factory. The temporary factory is released at the end
  // of this statement, before the last check.
  library.class_factory()->lock_server(false);
  EXPECT_EQ(library.can_unload_now(), pc::kOk);
}

TEST_F(ComponentLibraryTest, MakesADocumentThatAHostCanShowAndCall) {
  // The site is declared before the document so that it is destroyed after it; the document is
  // given a plain pointer to it.
  testing::FakeSite site;
  // The address has no parameter list, which leads show() to the test panel instead of a window.
  site.set_location_url("http://127.0.0.1/form");
  ComPtr<IDocumentObject> document = library.create_document();
  ASSERT_EQ(document->set_site(&site), pc::kOk);
  ASSERT_EQ(document->show(), pc::kOk);
  // The test panel shows its default number: its controls are reported visible.
  int visible = 0;
  // Only changes that set Visible to true are counted, so a control that is hidden during start-up
  // does not disturb the number.
  for (const auto& change : site.changes()) {
    if (change.prop == platform::forms::Property::Visible &&
        change.value == platform::forms::PropertyValue(true)) {
      ++visible;
    }
  }
  EXPECT_EQ(visible, 3);

  ComPtr<pc::IDispatch> dispatch = document.as<pc::IDispatch>();
  ASSERT_TRUE(dispatch);
  std::vector<pc::DispId> ids;
  ASSERT_EQ(dispatch->ids_of_names({"ItemCount"}, ids), pc::kOk);
  // Arguments stand in the order of the method's parameters: the text first, then the separator.
  // "x::y" holds one "::", hence two items.
  std::vector<pc::Variant> args = {std::string("x::y"), std::string("::")};
  pc::Variant result;
  ASSERT_EQ(dispatch->invoke(ids[0], args, &result, nullptr), pc::kOk);
  EXPECT_EQ(result, pc::Variant(int16_t{2}));

  ComPtr<ITessaly> tessaly = document.as<ITessaly>();
  // The call takes its inputs by reference, so they have to be named variables and not literals.
  std::string path = "x::y", separator = "::", item;
  int16_t start = 1, stop = 2;
  ASSERT_EQ(tessaly->item(path, start, stop, separator, item), pc::kOk);
  // The item after a separator starts one character past the separator's first character, so item
  // 2 of "x::y" is ":y". Joined again with "::" this gives "x" + "::" + ":y", one colon more than
  // the input.
  EXPECT_EQ(item, "x:::y");
  // Detaches the document while the site is still alive, before either local is destroyed.
  document->set_site(nullptr);
}

TEST_F(ComponentLibraryTest, CarriesItsVersionBlock) {
  pc::VersionBlock block = library.version_block();
  EXPECT_EQ(block.file_version, "1.00.0008");
  EXPECT_EQ(block.product_version, "1.00.0008");
  // The text has three fields but the number has four: 1, 0, 0 and 8, with the text's 0008 in the
  // last place.
  EXPECT_EQ(block.file_version_number, (std::array<uint16_t, 4>{1, 0, 0, 8}));
  EXPECT_EQ(block.product_name, "Lumara");
  EXPECT_EQ(block.internal_name, "lumara");
  EXPECT_EQ(block.original_filename, "liblumara.so");
  EXPECT_EQ(block.language, 0x0409);
  EXPECT_EQ(block.code_page, 1200);
  EXPECT_TRUE(block.self_registering);

  // Also readable from the file itself, without loading it.
  std::ifstream file(LUMARA_COMPONENT_PATH, std::ios::binary);
  // The file is read in binary mode into a std::string, which can hold zero bytes, so the search
  // goes on past them through the whole file.
  std::string bytes(std::istreambuf_iterator<char>(file), {});
  // Both lines are sought as one piece, so their order and the single line feed between them are
  // part of what is checked.
  EXPECT_NE(bytes.find("FileVersion=1.00.0008\nProductVersion=1.00.0008\n"), std::string::npos);
  EXPECT_NE(bytes.find("OLESelfRegister=\n"), std::string::npos);
}

TEST(ComponentLibraryLoading, NamesWhatIsMissing) {
  // A library that can't be loaded is reported from the constructor, so no half-made
  // ComponentLibrary is left to use.
  EXPECT_THROW(ComponentLibrary("/nonexistent/liblumara.so"), host::ComponentError);
  testing::TempDirectory empty;
  // The directory is fresh and nothing writes the file, so this covers a missing registry, while
  // the registration test covers one without the class.
  EXPECT_THROW(ComponentLibrary::registered(empty.file("registry.toml")), host::ComponentError);
}

}  // namespace
}  // namespace lumara
