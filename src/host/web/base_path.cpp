#include "host/web/base_path.h"

namespace host::web {

std::optional<std::string> target_under_base(std::string_view target, std::string_view base) {
  if (base == "/") {
    return std::string(target);
  }
  // The base without its last slash, alone or followed by a query, is its root.
  std::string_view bare = base.substr(0, base.size() - 1);
  if (target == bare || (target.substr(0, bare.size()) == bare && target.size() > bare.size() &&
                         target[bare.size()] == '?')) {
    return "/" + std::string(target.substr(bare.size()));
  }
  if (target.substr(0, base.size()) != base) {
    return std::nullopt;
  }
  return "/" + std::string(target.substr(base.size()));
}

}  // namespace host::web
