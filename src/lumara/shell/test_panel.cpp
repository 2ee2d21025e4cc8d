/*
 * Offers a small manual way to open a window: a text box for its number and two buttons. Showing
 * the panel reveals these controls, and a click on either button hides them and draws the window
 * through the document's own interface, with the login from the host's settings.
 */
#include "lumara/shell/test_panel.h"

#include <string>

#include "lumara/document/document.h"
#include "lumara/shell/launch_number.h"
#include "lumara/shell/own_interface.h"
#include "lumara/shell/tessaly_interface.h"

namespace lumara {

namespace {
constexpr int32_t kDefaultWindowNumber = 268436304;
}

void show_test_panel(Document& doc) {
  state::DocumentControls& controls = doc.controls();
  controls.Command0->set_visible(true);
  controls.Command3->set_visible(true);
  (*controls.main.texts)(0).set_visible(true);
  (*controls.main.texts)(0).set_text(std::to_string(kDefaultWindowNumber));
}

void run_test_panel(Document& doc, ITessaly& self) {
  state::DocumentControls& controls = doc.controls();
  // The panel is hidden before the number is checked, so it disappears even when the input is
  // rejected or the call fails.
  controls.Command0->set_visible(false);
  controls.Command3->set_visible(false);
  auto& input = (*controls.main.texts)(0);
  input.set_visible(false);
  std::optional<int32_t> window = launch_number(input.text());
  if (!window) {
    return;
  }

  // The login comes from the host's settings; nothing of it is built in.
  const auto& login = doc.site().settings().test_panel;
  // view_form takes its parameters by non-const reference, so it gets local copies and cannot
  // alter the settings.
  int32_t form_objid = *window;
  int32_t rc_objid = 0;
  std::string user_name = login.user_name;
  std::string password = login.password;
  std::string db_type = "oracle";
  std::string db_server = login.server;
  std::string db_name;
  int16_t result = 0;
  raise_if_failed(self, self.view_form(form_objid, rc_objid, user_name, password, db_type,
                                       db_server, db_name, result));
}

// Both buttons run the same action. The handlers hold references, so doc and self must outlive
// them.
void wire_test_panel(Document& doc, ITessaly& self) {
  doc.controls().Command0->on_click = [&doc, &self] { run_test_panel(doc, self); };
  doc.controls().Command3->on_click = [&doc, &self] { run_test_panel(doc, self); };
}

}  // namespace lumara
