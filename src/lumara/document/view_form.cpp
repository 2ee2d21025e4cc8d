// Draws one stored window into the main view: connect, read the window row, size and show
// Picture1(0), arrange the scroll bars, then render every control row in the order the
// database returns them. Every run-time error ends the call with one message box; the result
// is always 0 and whatever was drawn before the error stays.

#include <optional>

#include "lumara/document/document.h"
#include "lumara/render/row_kind_table.h"
#include "lumara/render/scroll_bars.h"
#include "lumara/repository/connect.h"
#include "lumara/repository/session.h"
#include "lumara/state/control_kinds.h"
#include "lumara/tabs/tab_row_views.h"
#include "platform/runtime/checked.h"
#include "platform/runtime/runtime_error.h"

namespace lumara {

namespace rt = platform::runtime;

namespace {

// The main view's counters start at 0, the tab page's at 1.
void reset_counters(state::DocumentMembers& members) {
  for (const state::ControlKindEntry& kind : state::kControlKinds) {
    members.main_counts.*kind.counter = 0;
    members.page_counts.*kind.counter = 1;
  }
}

// The main view sits at the window's stored top and left, unscaled, with its size scaled.
void place_main_view(forms::PictureBox& view, const repository::WindowRow& w, render::Factors f) {
  view.set_top(w.top_c);
  view.set_left(w.left_c);
  view.set_height(rt::mul16(rt::sub16(w.bottom_c, w.top_c), f.y));
  view.set_width(rt::mul16(rt::sub16(w.right_c, w.left_c), f.x));
  view.set_visible(true);
}

}  // namespace

int16_t Document::view_form(int32_t form_objid, int32_t rc_objid, const std::string& user_name,
                            const std::string& password, const std::string& db_type,
                            const std::string& db_server, const std::string& db_name) {
  state::DocumentMembers& members = state_.members;
  reset_counters(members);
  // The session outlives the error's message box, as the connection did while it was shown.
  std::optional<repository::Session> session;
  try {
    members.conn_str =
        repository::build_connection_string(user_name, password, db_type, db_server, db_name);
    session.emplace(members.conn_str, site().data_environment());
    members.cur_rc_objid = rc_objid;

    std::optional<repository::WindowRow> window = session->find_window(form_objid);
    if (!window) {
      state_.form.message_box("Form not found");
      // The error report follows with no error to describe.
      state_.form.message_box("Error ");
      return 0;
    }

    render::Factors f = render::read_factors(state_.form);
    forms::PictureBox& main = (*state_.controls.Picture1)(0);
    place_main_view(main, *window, f);
    render::set_scroll_bars(state_);

    render::View view = tabs::main_view(state_);
    session->for_each_control(window->objid, [&](const repository::ControlRow& row) {
      render::render_row(view, row, f, *session);
    });
    main.refresh();
    main.set_tag("done");
  } catch (const rt::RuntimeError& error) {
    state_.form.message_box("Error " + error.description());
  }
  return 0;
}

}  // namespace lumara
