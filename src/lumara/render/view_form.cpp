// Draws one stored window into the main view: connect, read the window row, size and show
// Picture1(0), arrange the scroll bars, then render every control row in the order the
// database returns them. Every run-time error ends the call with one message box; the result
// is always 0 and whatever was drawn before the error stays.

#include "lumara/render/dispatch.h"
#include "lumara/render/view.h"
#include "lumara/repository/connect.h"
#include "lumara/repository/queries.h"
#include "lumara/repository/rows.h"
#include "lumara/shell/document.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/checked.h"
#include "platform/runtime/runtime_error.h"

namespace lumara {

namespace rt = platform::runtime;

namespace {

void reset_counters(Members& m) {
  for (int16_t* counter : {&m.label1_count, &m.command1_count, &m.text1_count, &m.grid1_count,
                           &m.combo1_count, &m.check1_count, &m.list1_count, &m.option1_count,
                           &m.line1_count, &m.dir1_count, &m.shape1_count, &m.tab1_count}) {
    *counter = 0;
  }
  for (int16_t* counter : {&m.label2_count, &m.command2_count, &m.text2_count, &m.grid2_count,
                           &m.combo2_count, &m.check2_count, &m.list2_count, &m.option2_count,
                           &m.line2_count, &m.dir2_count, &m.shape2_count, &m.tab2_count}) {
    *counter = 1;
  }
}

std::string window_query(int32_t form_objid) {
  return form_objid >= 100000 ? repository::window_by_objid_query(form_objid)
                              : repository::window_by_id_query(form_objid);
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
  reset_counters(m);
  // Declared in this order so that the call's record sets go before its connection.
  std::unique_ptr<platform::data::Connection> connection;
  std::unique_ptr<platform::data::Recordset> rows;
  render::RenderCall call;
  try {
    m.conn_str =
        repository::build_connection_string(user_name, password, db_type, db_server, db_name);
    connection = repository::open_connection(m.conn_str, site().data_environment());
    m.cur_rc_objid = rc_objid;

    rows = std::make_unique<platform::data::Recordset>();
    rows->open(window_query(form_objid), *connection);
    if (rows->eof()) {
      form_.message_box("Form not found");
      // The error report follows with no error to describe.
      form_.message_box("Error ");
      return 0;
    }
    repository::WindowRow window = repository::read_window_row(*rows, true);
    rows->close();

    render::Factors f = render::read_factors(form_);
    forms::PictureBox& main = (*c.Picture1)(0);
    place_main_view(main, window, f);
    set_scroll_bars();

    rows->open(repository::controls_query(window.objid), *connection);
    render::View view = render::main_view(*this);
    call.doc = this;
    call.connection = connection.get();
    while (!rows->eof()) {
      render::render_row(view, repository::read_control_row(*rows), f, call);
      rows->move_next();
    }
    main.refresh();
    main.set_tag("done");
  } catch (const rt::RuntimeError& error) {
    form_.message_box("Error " + error.description());
  }
  return 0;
}

}  // namespace lumara
