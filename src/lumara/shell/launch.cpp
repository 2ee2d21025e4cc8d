/*
 * Turns the document's address into a single view_form call. The launch string is cut into seven
 * fields through the document's own interface; the first two become numbers and the rest are
 * passed on as text. Without query text the test panel is shown instead, and a wrong field count
 * or an unusable number ends the start-up with nothing drawn.
 */
#include "lumara/shell/launch.h"

#include <array>
#include <string>

#include "lumara/document/document.h"
#include "lumara/shell/launch_address.h"
#include "lumara/shell/launch_number.h"
#include "lumara/shell/own_interface.h"
#include "lumara/shell/tessaly_interface.h"
#include "lumara/shell/test_panel.h"

namespace lumara {

namespace {
constexpr int16_t kLaunchItems = 7;
}

void startup(Document& doc, ITessaly& self) {
  std::string query = query_text(doc.site().location_url());
  if (query.empty()) {
    show_test_panel(doc);
    return;
  }
  std::string launch = launch_string(query);
  std::string separator = "|";

  int16_t count = 0;
  raise_if_failed(self, self.ItemCount(launch, separator, count));
  if (count != kLaunchItems) {
    return;
  }

  std::array<std::string, kLaunchItems> items;
  // Item numbers start at 1 and the array at 0, so k = 3 fills items[2]. item takes its positions
  // by reference, hence the copies of k.
  for (int16_t k = 1; k <= kLaunchItems; ++k) {
    int16_t start = k;
    int16_t stop = k;
    raise_if_failed(self, self.item(launch, start, stop, separator, items[size_t(k - 1)]));
  }

  std::optional<int32_t> form_objid = launch_number(items[0]);
  std::optional<int32_t> rc_objid = launch_number(items[1]);
  if (!form_objid || !rc_objid) {
    return;
  }

  int16_t result = 0;
  raise_if_failed(self, self.view_form(*form_objid, *rc_objid, items[2], items[3], items[4],
                                       items[5], items[6], result));
}

}  // namespace lumara
