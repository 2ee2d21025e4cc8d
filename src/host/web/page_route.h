#pragma once
// GET of a document page ("/form..."): who may open it, and the page itself. A page that passes
// gets a page token bound to its address; a launch ticket is opened, consumed and resolved to
// the launch string it carries; an address without a launch string shows the test panel only
// where the settings enable it, else a short help page.

#include <string>
#include <string_view>

#include "host/web/access_check.h"
#include "host/web/http_types.h"
#include "host/web/server_state.h"

namespace host::web {

// The query text the document reads from an address: after the first "%3F" (exactly so),
// else after the first "?", else empty.
std::string_view launch_query_of(std::string_view target);

HttpResponse document_page_response(ServerState& state, const HttpRequest& request,
                                    const Access& access);

// POST /launch: a launch ticket for the launch string in the body, for a user the trusted
// proxy authenticated, from an allowed origin.
HttpResponse launch_ticket_response(ServerState& state, const HttpRequest& request,
                                    const Access& access);

}  // namespace host::web
