#pragma once
// Which page origins may open a document's WebSocket.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/web/client_address.h"
#include "host/web/http_types.h"

namespace host::web {

class OriginPolicy {
 public:
  // allowed: the origins from the settings; when empty, only the server's own origin
  // ("http://<listen address>:<port>", and for a loopback address also its localhost and
  // 127.0.0.1 spellings) is allowed.
  OriginPolicy(std::vector<std::string> allowed, const std::string& listen_address, uint16_t port);

  // Exact, case-insensitive comparison; a missing Origin is refused. forwarded: the origin a
  // trusted proxy says the page was served from (forwarded_origin); it counts as the
  // server's own origin, so it is allowed unless the settings list the origins.
  bool allows(std::string_view origin,
              const std::optional<std::string>& forwarded = std::nullopt) const;
  const std::vector<std::string>& allowed() const { return allowed_; }

 private:
  std::vector<std::string> allowed_;
  bool listed_ = false;  // the settings named the origins
};

// The origin ("https://forms.example:8443") the browser reached when the request came through
// a trusted proxy: X-Forwarded-Proto (else "http") and X-Forwarded-Host (else Host). Of a
// comma-separated value the right-most entry counts, the one the nearest proxy set. nullopt
// when peer is no trusted proxy, or the host is missing or no plain host[:port].
std::optional<std::string> forwarded_origin(const TrustedProxies& proxies,
                                            const boost::asio::ip::address& peer,
                                            const HttpRequest& request);

}  // namespace host::web
