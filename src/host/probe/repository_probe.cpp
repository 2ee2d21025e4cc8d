/*
 * Turns the repositories named in the settings into connection strings, opens a connection through
 * each and runs a query that returns no row, to learn whether the repository answers. probe_all
 * takes the names from listed_repositories and starts one detached thread per name, which runs
 * probe_repository and puts its result in a shared Round. The caller sleeps on the Round's
 * condition variable until the results are in or the deadline passes, then builds its answer in
 * listing order. Failures come back as text in ProbeResult::problem.
 */
#include "host/probe/repository_probe.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/data/connection.h"
#include "platform/data/connection_string.h"
#include "platform/data/recordset.h"
#include "platform/runtime/runtime_error.h"

namespace host::probe {

namespace {

// Valid in every repository's dialect, reads no row and proves the window table is there.
constexpr const char* kTrivialQuery = "SELECT 1 FROM table_window_db WHERE 1 = 0";

// The OLE-DB style string that routes to the entry, with the probe's login when there is one.
std::string connection_string_for(const platform::settings::Settings& settings,
                                  const ListedRepository& repository) {
  using platform::data::quote_connection_value;
  const auto& logins = repository.kind == RepositoryKind::kDataSource ? settings.data_source_probes
                                                                      : settings.server_probes;
  std::string text = repository.kind == RepositoryKind::kDataSource
                         ? "Provider=MSDAORA;Data Source=" + quote_connection_value(repository.name)
                         : "Provider=SQLOLEDB;server=" + quote_connection_value(repository.name);
  // Without a probe login for this name the string carries no user or password, and the connection
  // is tried that way.
  if (auto it = logins.find(repository.name); it != logins.end()) {
    text += ";User Id=" + quote_connection_value(it->second.user_name);
    text += ";Password=" + quote_connection_value(it->second.password);
  }
  return text;
}

}  // namespace

const char* kind_name(RepositoryKind kind) {
  return kind == RepositoryKind::kDataSource ? "data source" : "server";
}

std::vector<ListedRepository> listed_repositories(const platform::settings::Settings& settings) {
  std::vector<ListedRepository> out;
  for (const auto& [name, odbc] : settings.routing.data_sources) {
    out.push_back({RepositoryKind::kDataSource, name});
  }
  for (const auto& [name, odbc] : settings.routing.servers) {
    out.push_back({RepositoryKind::kServer, name});
  }
  return out;
}

ProbeResult probe_repository(const platform::settings::Settings& settings,
                             const ListedRepository& repository, std::chrono::seconds bound) {
  // Starts out as not answered, so whatever throws below leaves the right verdict and the handlers
  // have just the text to fill in.
  ProbeResult result{repository, false, {}, {}};
  auto started = std::chrono::steady_clock::now();
  platform::data::DataEnvironment environment;
  // A copy, so that turning allow_unlisted off here leaves the caller's settings as they were.
  environment.routing = settings.routing;
  environment.routing.allow_unlisted = false;  // only what the file lists
  try {
    platform::data::Connection connection(environment);
    connection.set_connection_string(connection_string_for(settings, repository));
    // At least one second: a bound of 0 or less still gives a timeout of 1.
    connection.set_connection_timeout(static_cast<int>(std::max<int64_t>(1, bound.count())));
    connection.open();
    platform::data::Recordset rows;
    rows.open(kTrivialQuery, connection);
    rows.close();
    result.answered = true;
  } catch (const platform::runtime::RuntimeError& e) {
    result.problem = e.description();
  } catch (const std::exception& e) {
    result.problem = e.what();
  }
  // Taken after the handlers, so a failed probe also reports how long it took.
  result.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  return result;
}

std::vector<ProbeResult> probe_all(const platform::settings::Settings& settings,
                                   std::chrono::seconds bound) {
  std::vector<ListedRepository> repositories = listed_repositories(settings);
  // Shared with the probing threads, which may outlive this call when a driver hangs.
  struct Round {
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::optional<ProbeResult>> results;
    // Counts filled slots; it changes under the mutex together with results, so the waiting
    // predicate sees both in step.
    size_t finished = 0;
    platform::settings::Settings settings;
  };
  auto round = std::make_shared<Round>();
  // Sized before the first thread starts: each thread then writes its own slot and the vector
  // never moves.
  round->results.resize(repositories.size());
  round->settings = settings;
  for (size_t i = 0; i < repositories.size(); ++i) {
    // The thread holds the Round by shared_ptr and its repository by copy, because probe_all's
    // locals may be gone when it finishes. The last holder frees the Round.
    std::thread([round, i, repository = repositories[i], bound] {
      // Runs without the lock, so that one slow repository does not hold up the others; settings
      // is not written once the threads run.
      ProbeResult result = probe_repository(round->settings, repository, bound);
      std::lock_guard lock(round->mutex);
      round->results[i] = std::move(result);
      ++round->finished;
      round->done.notify_all();
    }).detach();
  }
  auto deadline = std::chrono::steady_clock::now() + bound + std::chrono::seconds(1);
  std::unique_lock lock(round->mutex);
  // The predicate covers spurious wakeups and threads that finished before the wait began. With no
  // repositories it holds at once, 0 == 0. With a bound of 5 s the wait ends after 6 s at the
  // latest, and a silent repository is listed with 5000 ms.
  round->done.wait_until(lock, deadline, [&] { return round->finished == repositories.size(); });
  std::vector<ProbeResult> out;
  for (size_t i = 0; i < repositories.size(); ++i) {
    // The lock is still held here, so a late thread cannot fill a slot while it is being read.
    if (round->results[i]) {
      out.push_back(*round->results[i]);
    } else {
      out.push_back({repositories[i], false,
                     std::chrono::duration_cast<std::chrono::milliseconds>(bound),
                     "no answer within " + std::to_string(bound.count()) + " s"});
    }
  }
  return out;
}

}  // namespace host::probe
