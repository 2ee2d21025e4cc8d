#pragma once
// A document over an SQLite repository with a main window (id 1, objid 1001, at the document's
// origin, 9000 x 6000 twips) and helpers to add tab rows and page windows, select main tabs and
// read back what the page shows.

#include <string>
#include <vector>

#include "support/document_fixture.h"

namespace lumara::testing {

inline constexpr int32_t kMainObjid = 1001;

// Text of the plain page-window lookup, for window_id.
inline std::string plain_lookup(int32_t window_id) {
  return "select top_c, bottom_c, left_c, right_c, title, objid from table_window_db where id = " +
         std::to_string(window_id);
}

// Text of the configuration page-window lookup.
inline std::string configuration_lookup(int32_t rc_objid, int32_t window_id) {
  return "select top_c, bottom_c, left_c, right_c, title, objid from table_window_db a, "
         "mtm_window_db4_rc_config1 b where a.objid = b.window_db2rc_config And "
         "b.rc_config2window_db = " +
         std::to_string(rc_objid) + " and a.id = " + std::to_string(window_id);
}

template <typename Repo>
class BasicTabPageTest : public BasicDocumentFixture<Repo> {
 protected:
  using Base = BasicDocumentFixture<Repo>;
  using Base::control;
  using Base::find;
  using Base::repo;
  using Base::site;

  BasicTabPageTest() { repo.add_window(1, kMainObjid, 0, 400, 0, 600, "main"); }

  // A main tab row at 20..220 x 10..410 pixels unless told otherwise.
  void add_tab_row(int32_t window_id, const std::string& title, int16_t top = 20,
                   int16_t bottom = 220, int16_t left = 10, int16_t right = 410) {
    repo.add_control(kMainObjid, 5, top, bottom, left, right, title, "TAB_D_" + title, "",
                     window_id);
  }

  // A page window with id window_id and objid 1000 + window_id holding one label per caption.
  void add_page(int32_t window_id, const std::vector<std::string>& labels = {}) {
    repo.add_window(window_id, 1000 + window_id, 0, 100, 0, 100, "page");
    for (size_t i = 0; i < labels.size(); ++i) {
      int top = 5 + 20 * static_cast<int>(i);
      repo.add_control(1000 + window_id, 0, top, top + 15, 5, 95, labels[i]);
    }
  }

  platform::forms::TabControl& main_tab() {
    return dynamic_cast<platform::forms::TabControl&>(control("SSTab1(0)"));
  }
  platform::forms::TabControl& nested_tab() {
    return dynamic_cast<platform::forms::TabControl&>(control("SSTab2(0)"));
  }
  platform::forms::PictureBox& page_container() {
    return dynamic_cast<platform::forms::PictureBox&>(control("Picture2(0)"));
  }

  // Selects a tab of the main tab control as a user would.
  void select_tab(int16_t tab) { main_tab().set_tab(tab); }

  // Captions of the labels on the page, Label2(2) upwards.
  std::vector<std::string> page_labels() {
    std::vector<std::string> captions;
    for (int16_t i = 2; auto* label = find("Label2(" + std::to_string(i) + ")"); ++i)
      captions.push_back(label->caption());
    return captions;
  }

  // The page-window lookups issued so far (main-view queries left out).
  std::vector<std::string> page_lookups() const {
    std::vector<std::string> lookups;
    for (const std::string& q : site.queries())
      if (q.find("from table_window_db") != std::string::npos &&
          q.find("ver_customer") == std::string::npos)
        lookups.push_back(q);
    return lookups;
  }

  // How often Picture2(0) was repainted.
  int page_refreshes() {
    int refreshes = 0;
    const int id = page_container().id();
    for (const platform::forms::Change& c : site.changes())
      if (c.kind == platform::forms::Change::Kind::Refresh && c.id == id) ++refreshes;
    return refreshes;
  }
};

using TabPageTest = BasicTabPageTest<RepoFixture>;

}  // namespace lumara::testing
