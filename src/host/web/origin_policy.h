#pragma once
// Which page origins may open a document's WebSocket.

#include <string>
#include <string_view>
#include <vector>

namespace host::web {

class OriginPolicy {
 public:
  // allowed: the origins from the settings; when empty, only the server's own origin
  // ("http://<listen address>:<port>", and for a loopback address also its localhost and
  // 127.0.0.1 spellings) is allowed.
  OriginPolicy(std::vector<std::string> allowed, const std::string& listen_address, uint16_t port);

  // Exact, case-insensitive comparison; a missing Origin is refused.
  bool allows(std::string_view origin) const;
  const std::vector<std::string>& allowed() const { return allowed_; }

 private:
  std::vector<std::string> allowed_;
};

}  // namespace host::web
