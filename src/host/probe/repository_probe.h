#pragma once
// Asks each repository the settings list whether it answers: connect, run a trivial query on its
// window table, give up after a bound. Used by `lumara check-settings` and the web host's /readyz.

#include <chrono>
#include <string>
#include <vector>

#include "platform/settings/settings.h"

namespace host::probe {

enum class RepositoryKind { kDataSource, kServer };

struct ListedRepository {
  RepositoryKind kind = RepositoryKind::kDataSource;
  std::string name;
};

struct ProbeResult {
  ListedRepository repository;
  bool answered = false;
  std::chrono::milliseconds took{0};
  std::string problem;  // the driver's text (never a password), or why no answer came
};

// Every [data_sources.NAME] and [servers.NAME], in that order.
std::vector<ListedRepository> listed_repositories(const platform::settings::Settings& settings);

// Probes one repository on the calling thread; the connection waits at most `bound`.
ProbeResult probe_repository(const platform::settings::Settings& settings,
                             const ListedRepository& repository, std::chrono::seconds bound);

// Probes every listed repository at once, each on a thread of its own, and waits at most
// `bound` (plus a moment) for all of them: one that has not answered by then is reported so and
// left to finish alone.
std::vector<ProbeResult> probe_all(const platform::settings::Settings& settings,
                                   std::chrono::seconds bound);

const char* kind_name(RepositoryKind kind);

}  // namespace host::probe
