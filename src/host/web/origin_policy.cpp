#include "host/web/origin_policy.h"

#include <algorithm>
#include <cctype>

namespace host::web {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

bool is_loopback(const std::string& address) {
  return address == "127.0.0.1" || address == "localhost" || address == "::1";
}

}  // namespace

OriginPolicy::OriginPolicy(std::vector<std::string> allowed, const std::string& listen_address,
                           uint16_t port) {
  if (allowed.empty()) {
    std::string suffix = ":" + std::to_string(port);
    std::string host =
        listen_address.find(':') != std::string::npos ? "[" + listen_address + "]" : listen_address;
    allowed.push_back("http://" + host + suffix);
    if (is_loopback(listen_address)) {
      allowed.push_back("http://localhost" + suffix);
      allowed.push_back("http://127.0.0.1" + suffix);
    }
  }
  for (const std::string& origin : allowed) allowed_.push_back(lower(origin));
}

bool OriginPolicy::allows(std::string_view origin) const {
  if (origin.empty()) return false;
  std::string wanted = lower(origin);
  return std::find(allowed_.begin(), allowed_.end(), wanted) != allowed_.end();
}

}  // namespace host::web
