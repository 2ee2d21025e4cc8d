/*
 * Gives each view its own kind-5 renderer, so that its tab and option rows are told apart by that
 * view's rule.
 */
#include "lumara/tabs/tab_row_views.h"

#include "lumara/tabs/tab_or_option_row.h"

namespace lumara::tabs {

render::View main_view(state::DocumentState& doc) {
  return render::main_view(doc, &render_main_tab_or_option);
}

render::View page_view(state::DocumentState& doc) {
  return render::page_view(doc, &render_page_tab_or_option);
}

}  // namespace lumara::tabs
