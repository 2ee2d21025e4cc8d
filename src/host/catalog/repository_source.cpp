/*
 * Looks a name up in both routing tables before deciding, so that a name listed twice is noticed
 * instead of the first table winning.
 */
#include "host/catalog/repository_source.h"

#include <stdexcept>

namespace host::catalog {

RepositorySource find_source(const platform::data::DataRouting& routing, const std::string& name) {
  bool data_source = routing.data_sources.contains(name);
  bool server = routing.servers.contains(name);
  if (data_source && server) {
    throw std::invalid_argument("\"" + name +
                                "\" names both a data source and a server in the settings");
  }
  if (!data_source && !server) {
    throw std::invalid_argument("\"" + name +
                                "\" is neither a data source nor a server of the settings");
  }
  // Exactly one of the two flags is true here, so server alone tells which table holds the name.
  return {name, server};
}

}  // namespace host::catalog
