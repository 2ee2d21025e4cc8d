#pragma once
// A form repository named by the operator: one of the settings' data sources (reached through
// the Oracle provider) or servers (the SQL Server provider).

#include <string>

#include "platform/data/data_environment.h"

namespace host::catalog {

struct RepositorySource {
  std::string name;
  bool is_server = false;  // [servers.NAME]; else [data_sources.NAME]
  // The database type a launch string gives for this source: "sql" or "oracle".
  std::string db_type() const { return is_server ? "sql" : "oracle"; }
};

// Finds NAME among the listed data sources and servers. Throws std::invalid_argument when it is
// listed nowhere or in both tables (which one to use would be a guess).
RepositorySource find_source(const platform::data::DataRouting& routing, const std::string& name);

}  // namespace host::catalog
