// view_tab_form: draws one stored window into the page container with the ...2 arrays. It has
// its own connection and its own error handler, so a failing page never ends the main view.

#include <memory>

#include "lumara/render/dispatch.h"
#include "lumara/render/view.h"
#include "lumara/repository/connect.h"
#include "lumara/repository/queries.h"
#include "lumara/repository/rows.h"
#include "lumara/shell/document.h"
#include "lumara/tabs/tab_page_clearing.h"
#include "lumara/tabs/tab_window_lookup.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/runtime_error.h"

namespace lumara {

namespace {

constexpr const char* kTabFormNotFound = "Specified TAB Form not found";

// Throws the run-time errors of the page; returns false when the window is not found.
bool draw_tab_page(Document& doc, int32_t window_id) {
  tabs::clear_tab_page(doc);

  std::unique_ptr<platform::data::Connection> connection =
      repository::open_connection(doc.m.conn_str, doc.site().data_environment());
  render::RenderCall call;
  call.doc = &doc;
  call.connection = connection.get();

  platform::data::Recordset rs;
  if (!tabs::open_tab_window(rs, *connection, doc.m.cur_rc_objid, window_id)) {
    return false;
  }
  const int32_t window_objid = repository::read_window_row(rs, false).objid;
  rs.close();

  const render::Factors f = render::read_factors(doc.form());
  render::View page = render::page_view(doc);
  rs.open(repository::controls_query(window_objid), *connection);
  while (!rs.eof()) {
    render::render_row(page, repository::read_control_row(rs), f, call);
    rs.move_next();
  }
  (*doc.c.Picture2)(0).refresh();
  return true;
}

}  // namespace

void Document::view_tab_form(int32_t window_id) {
  try {
    if (draw_tab_page(*this, window_id)) {
      return;
    }
    m.tab_error = kTabFormNotFound;
  } catch (const platform::runtime::RuntimeError&) {
    // Reported below with the kept error text; a Cancelled teardown is never caught here.
  }
  form().message_box("Error:" + m.tab_error);
}

}  // namespace lumara
