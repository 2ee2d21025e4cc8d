/*
 * Makes a live document in fixed steps: the shell creates the object, two interfaces are queried
 * from it, one of them receives the site, and the document is then fetched from the sited object.
 * Each step depends on the one before, so the first that fails throws. Later calls go through the
 * pointers gathered here, and the destructor takes the site away before it gives up the
 * references.
 */
#include "document_fixture.h"

#include <stdexcept>

#include "lumara/shell/tessaly_object.h"

namespace lumara::testing {

DocumentHarness::DocumentHarness(FakeSite& site, const Repository& repository)
    : site_(&site), repository_(&repository) {
  object_ = create_tessaly_object();
  if (object_ == nullptr) {
    throw std::runtime_error("the shell made no tessaly object");
  }
  // One out pointer serves both queries; each result is cast to the interface whose iid was asked
  // for before the next query overwrites it.
  void* out = nullptr;
  if (object_->query_interface(ITessaly::iid, &out) != platform::component::kOk) {
    throw std::runtime_error("the tessaly object has no _tessaly interface");
  }
  tessaly_ = static_cast<ITessaly*>(out);
  if (object_->query_interface(IDocumentObject::iid, &out) != platform::component::kOk) {
    throw std::runtime_error("the tessaly object has no document-object interface");
  }
  document_object_ = static_cast<IDocumentObject*>(out);
  if (document_object_->set_site(site_) != platform::component::kOk) {
    throw std::runtime_error("set_site failed");
  }
  // Asked for only after set_site has succeeded. The destructor does not release this pointer, so
  // it must not be used once the harness is gone.
  document_ = object_->document();
  if (document_ == nullptr) {
    throw std::runtime_error("the sited object has no document");
  }
}

DocumentHarness::~DocumentHarness() {
  if (document_object_ != nullptr) {
    document_object_->set_site(nullptr);
    document_object_->release();
  }
  if (tessaly_ != nullptr) {
    tessaly_->release();
  }
  if (object_ != nullptr) {
    object_->release();
  }
}

int16_t DocumentHarness::view_form(const ViewFormCall& call) {
  int32_t form_objid = call.form_objid;
  int32_t rc_objid = call.rc_objid;
  // Only an absent login falls back to the repository's; an empty string given by the test is
  // passed on as it is.
  std::string user_name = call.user_name.value_or(repository_->user_name());
  std::string password = call.password.value_or(repository_->password());
  std::string db_type = call.db_type;
  std::string db_server = call.db_server;
  std::string db_name = call.db_name;
  int16_t result = -1;
  platform::component::HResult hr = tessaly_->view_form(form_objid, rc_objid, user_name, password,
                                                        db_type, db_server, db_name, result);
  // EXPECT_EQ records a failure but does not stop the test, so the caller still gets result, which
  // is -1 if the call left it alone.
  EXPECT_EQ(hr, platform::component::kOk) << "view_form failed at the interface";
  return result;
}

platform::forms::Control* DocumentHarness::find(std::string_view display_name) const {
  return document_->form().find(display_name);
}

platform::forms::Control& DocumentHarness::control(std::string_view display_name) const {
  platform::forms::Control* control = find(display_name);
  if (control == nullptr) {
    throw std::runtime_error("no control named " + std::string(display_name));
  }
  return *control;
}

}  // namespace lumara::testing
