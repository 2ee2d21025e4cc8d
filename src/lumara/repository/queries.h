#pragma once
// The six fixed query texts, each followed by a decimal key: the key goes beside the text in
// the place of its '?', and the written text (Query::written) is the fixed text with the key's
// decimal text appended.

#include <cstdint>

#include "platform/data/query.h"

namespace lumara::repository {

using platform::data::Query;

Query window_by_id_query(int32_t form_objid);
Query window_by_objid_query(int32_t form_objid);
Query tab_window_by_id_query(int32_t window_id);
Query tab_window_by_configuration_query(int32_t rc_objid, int32_t window_id);
Query controls_query(int32_t window_objid);
Query value_items_query(int32_t control_objid);

}  // namespace lumara::repository
