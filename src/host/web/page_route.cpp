/*
 * Serves the document page and hands out launch tickets. document_page_response checks access,
 * builds a PageGrant from the address or from an opened ticket, exchanges it for a page token and
 * renders index.html with that token. launch_ticket_response is the other end of the ticket path:
 * it seals a launch string into an address that a later page request opens. The two meet in
 * ServerState, which holds the ticket key, the ledger of used tickets and the page tokens.
 */
#include "host/web/page_route.h"

#include <variant>

#include <spdlog/spdlog.h>

#include "host/web/document_page.h"
#include "host/web/security_headers.h"
#include "host/web/static_files.h"
#include "platform/runtime/markup_text.h"

namespace host::web {

namespace http = boost::beast::http;
using platform::settings::AuthMode;

namespace {

constexpr std::string_view kTicketQuery = "t=";

HttpResponse refused(const HttpRequest& request, http::status status, std::string_view reason) {
  return text_response(request, status, std::string(reason) + "\n");
}

// script_hashes come from the rendered document page; the help page has no script and passes none.
HttpResponse html_response(const HttpRequest& request, std::string html,
                           const std::vector<std::string>& script_hashes = {}) {
  HttpResponse response =
      text_response(request, http::status::ok, std::move(html), "text/html; charset=utf-8");
  add_security_headers(response, script_hashes);
  // A document page carries a token issued for this one response, so a stored copy must not be
  // shown again.
  response.set(http::field::cache_control, "no-store");
  return response;
}

HttpResponse help_page(const ServerState& state, const HttpRequest& request) {
  // The base goes into both an attribute and body text below, so it is escaped once before either
  // use.
  std::string base = platform::runtime::markup_text(state.base);
  std::string html =
      "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Lumara</title>\n<link rel=\"icon\" href=\"data:,\">\n"
      "<link rel=\"stylesheet\" href=\"" +
      base +
      "styles.css\">\n</head>\n<body>\n"
      "<main class=\"lumara-help\">\n<h1>Lumara</h1>\n"
      "<p>This address opens no form. A form opens from an address that carries its launch "
      "string:</p>\n<p><code>" +
      base +
      "form?p=&lt;window&gt;|&lt;rc&gt;|&lt;user&gt;|&lt;password&gt;|&lt;oracle or sql&gt;|"
      "&lt;server&gt;|&lt;database&gt;</code></p>\n";
  if (state.ticket_key) {
    html += "<p>or from a launch ticket: <code>" + base + "form?t=...</code></p>\n";
  }
  html += "<p>The test panel is not enabled on this server.</p>\n</main>\n</body>\n</html>\n";
  return html_response(request, std::move(html));
}

}  // namespace

std::string_view launch_query_of(std::string_view target) {
  // The encoded mark wins even when a plain "?" comes first: "/form?p=a%3Fb" gives "b", and
  // "/form%3Fp=a?b" gives "p=a?b". A lower-case "%3f" is not matched. The result is a view into
  // target and lives no longer than it.
  size_t marker = target.find("%3F");
  if (marker != std::string_view::npos) {
    return target.substr(marker + 3);
  }
  size_t question = target.find('?');
  if (question != std::string_view::npos) {
    return target.substr(question + 1);
  }
  return {};
}

HttpResponse document_page_response(ServerState& state, const HttpRequest& request,
                                    const Access& access) {
  std::string_view target(request.target().data(), request.target().size());
  std::string_view query = launch_query_of(target);
  // A ticket counts only at the very start of the query: "t=abc" is one, "x=1&t=abc" is not.
  // Without a ticket key no query is treated as a ticket.
  bool ticketed = state.ticket_key && query.substr(0, kTicketQuery.size()) == kTicketQuery;
  AuthMode mode = state.access.mode;

  // In Proxy mode a ticket does not replace the proxy's check, so this comes before any ticket is
  // opened and spent.
  if (mode == AuthMode::Proxy && !access.allowed) {
    return refused(request, access.status, access.reason);
  }
  // In Ticket mode a ticket is judged further down, and an empty query may pass because it leads
  // only to the test panel or the help page.
  if (mode == AuthMode::Ticket && !ticketed && !query.empty() && !access.allowed) {
    return refused(request, access.status, access.reason);
  }

  // Both targets start as the requested address. A ticket replaces only document_target, so
  // page_target still matches the address the browser will quote with its token.
  PageGrant grant;
  grant.page_target = std::string(target);
  grant.document_target = std::string(target);
  grant.user = access.user;
  if (ticketed) {
    auto opened =
        open_ticket(*state.ticket_key, query.substr(kTicketQuery.size()), WallClock::now());
    if (const TicketProblem* problem = std::get_if<TicketProblem>(&opened)) {
      return *problem == TicketProblem::Expired
                 ? refused(request, http::status::forbidden,
                           "Forbidden: the launch ticket has expired")
                 : refused(request, http::status::forbidden,
                           "Forbidden: the launch ticket is not valid");
    }
    const OpenedTicket& ticket = std::get<OpenedTicket>(opened);
    // Runs only after the ticket has opened, so a malformed or expired one takes no place in the
    // ledger. Loading the same ticket address a second time ends in AlreadyUsed.
    switch (state.used_tickets.consume(ticket, WallClock::now())) {
      case TicketLedger::Outcome::AlreadyUsed:
        return refused(request, http::status::forbidden,
                       "Forbidden: the launch ticket was already used");
      case TicketLedger::Outcome::Full:
        return refused(request, http::status::service_unavailable,
                       "Too many launch tickets are in use; try again later");
      case TicketLedger::Outcome::Consumed:
        break;
    }
    // Written in the form of a direct address, so launch_query_of reads a ticket's launch string
    // the same way as a typed one.
    grant.document_target = "/form?p=" + ticket.launch;
    grant.from_ticket = true;
  } else if (query.empty() && !state.settings->test_panel.enabled) {
    return help_page(state, request);
  }

  std::optional<std::string> page_template = read_whole_file(state.web_root / "index.html");
  if (!page_template) {
    return refused(request, http::status::not_found, "Not found");
  }
  // PageSession redeems this token when the page's hello arrives and takes the document's address
  // and user from the grant, which is moved away here.
  std::string token = state.page_tokens.issue(std::move(grant));
  DocumentPage page = render_document_page(*page_template, state.base, token);
  return html_response(request, std::move(page.html), page.script_hashes);
}

HttpResponse launch_ticket_response(ServerState& state, const HttpRequest& request,
                                    const Access& access) {
  if (!state.ticket_key) {
    return refused(request, http::status::not_found, "Not found");
  }
  // Being allowed is not enough: a request let in without a user name is refused as well.
  if (!access.allowed || access.user.empty()) {
    // Only in Proxy mode does the access check's own status and reason reach the client; the other
    // cases get the general text below.
    if (!access.allowed && state.access.mode == AuthMode::Proxy) {
      return refused(request, access.status, access.reason);
    }
    return refused(request, http::status::forbidden,
                   "Forbidden: launch tickets are given only to users the proxy authenticated");
  }
  auto origin = request.find(http::field::origin);
  // A request without an Origin header is refused before the policy is asked.
  if (origin == request.end() ||
      !state.origins.allows(std::string_view(origin->value().data(), origin->value().size()))) {
    return refused(request, http::status::forbidden, "Forbidden: origin not allowed");
  }
  std::string launch = request.body();
  // Clients often end a body with a line break, which would otherwise be sealed into the launch
  // string. A body of nothing but line breaks becomes empty and gets the bad request answer.
  while (!launch.empty() && (launch.back() == '\n' || launch.back() == '\r')) {
    launch.pop_back();
  }
  if (launch.empty()) {
    return refused(request, http::status::bad_request, "Bad request: no launch string");
  }
  // Measured after trimming, so trailing line breaks do not count towards the limit.
  if (launch.size() > kLongestTicketLaunch) {
    return refused(request, http::status::payload_too_large,
                   "Payload too large: the launch string is too long");
  }
  // The end time is sealed into the ticket, so a changed ticket_ttl_seconds affects only tickets
  // given afterwards.
  auto expires = WallClock::now() + std::chrono::seconds(state.settings->web.ticket_ttl_seconds);
  std::string address = ticket_address(state.base, seal_ticket(*state.ticket_key, launch, expires));
  // The launch string and the address stay out of the log, since a launch string has a password
  // field.
  spdlog::info("launch ticket given user=\"{}\" client={}", access.user, access.client);
  HttpResponse response = text_response(request, http::status::ok, address + "\n");
  response.set(http::field::cache_control, "no-store");
  return response;
}

}  // namespace host::web
