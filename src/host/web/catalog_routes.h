#pragma once
// The catalogue of stored windows: the page (/catalog), its JSON listing (/catalog/windows) and
// the thumbnails (/catalog/thumbnail). Answered only when the settings enable it.

#include <optional>
#include <string_view>

#include "host/web/http_routes.h"

namespace host::web {

bool is_catalog_target(std::string_view target);

// The answer for a catalogue target; a 404 when the catalogue is off.
HttpResponse catalog_response(ServerState& state, const HttpRequest& request);

}  // namespace host::web
