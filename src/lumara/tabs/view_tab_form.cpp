#include "lumara/tabs/view_tab_form.h"

#include <optional>

#include "lumara/render/row_kind_table.h"
#include "lumara/repository/session.h"
#include "lumara/tabs/tab_page_clearing.h"
#include "lumara/tabs/tab_row_views.h"
#include "platform/runtime/runtime_error.h"

namespace lumara::tabs {

namespace {

constexpr const char* kTabFormNotFound = "Specified TAB Form not found";

// Throws the run-time errors of the page; returns false when the window is not found.
bool draw_tab_page(state::DocumentState& doc, int32_t window_id) {
  clear_tab_page(doc);

  repository::Session session(doc.members.conn_str, doc.site.data_environment());
  std::optional<repository::WindowRow> window =
      session.find_tab_window(doc.members.cur_rc_objid, window_id);
  if (!window) {
    return false;
  }

  const render::Factors f = render::read_factors(doc.form);
  render::View page = page_view(doc);
  session.for_each_control(window->objid, [&](const repository::ControlRow& row) {
    render::render_row(page, row, f, session);
  });
  (*doc.controls.Picture2)(0).refresh();
  return true;
}

}  // namespace

void view_tab_form(state::DocumentState& doc, int32_t window_id) {
  try {
    if (draw_tab_page(doc, window_id)) {
      return;
    }
    doc.members.tab_error = kTabFormNotFound;
  } catch (const platform::runtime::RuntimeError&) {
    // Reported below with the kept error text; a Cancelled teardown is never caught here.
  }
  doc.form.message_box("Error:" + doc.members.tab_error);
}

}  // namespace lumara::tabs
