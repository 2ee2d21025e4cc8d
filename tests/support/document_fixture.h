#pragma once
// A live document for tests: a tessaly object made through the shell, sited on a FakeSite that
// routes the data source "repo" to a test repository.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fake_site.h"
#include "lumara/document/document.h"
#include "lumara/repository/connect.h"
#include "lumara/repository/session.h"
#include "lumara/shell/tessaly_interface.h"
#include "platform/data/data_environment.h"
#include "repo_fixture.h"

namespace lumara {
class TessalyObject;
}

namespace lumara::testing {

// The arguments of a view_form call that tests vary; the login comes from the repository
// unless the call gives one.
struct ViewFormCall {
  ViewFormCall(int32_t form_objid = 0, int32_t rc_objid = 0)
      : form_objid(form_objid), rc_objid(rc_objid) {}
  ViewFormCall& with_db_type(std::string v) { return db_type = std::move(v), *this; }
  ViewFormCall& with_db_server(std::string v) { return db_server = std::move(v), *this; }
  ViewFormCall& with_db_name(std::string v) { return db_name = std::move(v), *this; }
  ViewFormCall& with_login(std::string user, std::string pw) {
    user_name = std::move(user);
    password = std::move(pw);
    return *this;
  }

  int32_t form_objid;
  int32_t rc_objid;
  std::string db_type = "oracle";
  std::string db_server = "repo";
  std::string db_name;
  std::optional<std::string> user_name;
  std::optional<std::string> password;
};

class DocumentHarness {
 public:
  // Makes the document and gives it the site; throws when the shell cannot make one.
  DocumentHarness(FakeSite& site, const Repository& repository);
  ~DocumentHarness();
  DocumentHarness(const DocumentHarness&) = delete;
  DocumentHarness& operator=(const DocumentHarness&) = delete;

  Document& document() { return *document_; }
  ITessaly& tessaly() { return *tessaly_; }
  IDocumentObject& document_object() { return *document_object_; }
  platform::forms::Form& form() { return document_->form(); }

  // view_form through the document's interface, with the repository's login.
  int16_t view_form(const ViewFormCall& call);

  // The control with the display name ("Label1(1)", "HScroll1"), or nullptr.
  platform::forms::Control* find(std::string_view display_name) const;
  // As find, but a missing control throws (failing the test) with the name in the message.
  platform::forms::Control& control(std::string_view display_name) const;

 private:
  FakeSite* site_;
  const Repository* repository_;
  TessalyObject* object_ = nullptr;
  ITessaly* tessaly_ = nullptr;
  IDocumentObject* document_object_ = nullptr;
  Document* document_ = nullptr;
};

// GoogleTest fixture: a repository, a site routed to it and a document made on first use, so a
// test may configure the site (dpi, client size) before it touches the document.
template <typename Repo>
class BasicDocumentFixture : public ::testing::Test {
 protected:
  BasicDocumentFixture() { site.route(repo, "repo"); }

  DocumentHarness& harness() {
    if (!harness_) harness_ = std::make_unique<DocumentHarness>(site, repo);
    return *harness_;
  }
  Document& doc() { return harness().document(); }
  ITessaly& tessaly() { return harness().tessaly(); }
  platform::forms::Form& form() { return harness().form(); }

  // view_form(form_objid, rc_objid, login of the repository, "oracle", "repo", "").
  int16_t view_form(int32_t form_objid, int32_t rc_objid = 0) {
    return harness().view_form(ViewFormCall(form_objid, rc_objid));
  }
  int16_t view_form(const ViewFormCall& call) { return harness().view_form(call); }

  std::vector<std::string> boxes() const { return site.message_box_texts(); }
  const std::vector<std::string>& queries() const { return site.queries(); }

  platform::forms::Control* find(std::string_view name) { return harness().find(name); }
  platform::forms::Control& control(std::string_view name) { return harness().control(name); }
  // A repository session like the one view_form opens (empty login), on an environment of its
  // own, for calling renderers directly.
  repository::Session& session() {
    if (!session_) {
      repo.route(session_environment_.routing);
      session_ = std::make_unique<repository::Session>(
          repository::build_connection_string("", "", "oracle", "repo", ""), session_environment_);
    }
    return *session_;
  }
  template <typename T>
  T& control_as(std::string_view name) {
    return dynamic_cast<T&>(control(name));
  }

  Repo repo;
  FakeSite site;

 private:
  std::unique_ptr<DocumentHarness> harness_;
  platform::data::DataEnvironment session_environment_;
  std::unique_ptr<repository::Session> session_;
};

using DocumentFixture = BasicDocumentFixture<RepoFixture>;
using PgDocumentFixture = BasicDocumentFixture<PgRepoFixture>;

}  // namespace lumara::testing
