#pragma once
// What `lumara check` and `lumara render --all` share: the settings, the source named by
// --source, the launch template with its password, the repository's windows, and a pool of
// jobs that draws them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "host/catalog/launch_template.h"
#include "host/catalog/stored_window.h"
#include "host/headless/headless_site.h"
#include "platform/data/connection.h"

namespace lumara::cli {

struct RepositoryRunOptions {
  std::string settings_file;
  std::string source;
  std::string launch_template;  // empty: the source's default
  std::string password_env;     // the variable {password} comes from; empty: no password
  int jobs = 0;                 // 0: one per processor
};

// A usage or settings problem (exit status 2).
struct RunUsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

struct RepositoryRun {
  platform::settings::Settings settings;
  ::host::catalog::RepositorySource source;
  std::optional<::host::catalog::LaunchTemplate> launch;
  std::vector<::host::catalog::StoredWindow> windows;
  // Every window's document takes its connections from this one pool (null when the settings
  // turn pooling off): a window then costs no connect of its own. The connection that read the
  // windows goes back to it; without a pool it stays open for the run, so that the driver
  // manager keeps the driver loaded instead of loading it again for every window's document.
  std::shared_ptr<platform::data::ConnectionPool> pool;
  std::shared_ptr<platform::data::DataEnvironment> environment;
  std::shared_ptr<platform::data::Connection> connection;
  // Pooled: makes one more connection for the pool while the windows are read and the
  // component loads. Joined first when the run ends.
  std::jthread connecting_ahead;

  // The site a window's document gets: its launch address, the screen of the settings.
  ::host::headless::HeadlessSiteOptions site_for(const ::host::catalog::StoredWindow& window) const;
};

// Loads the settings and the template (RunUsageError) and reads the windows through the same
// routing as documents (std::runtime_error with the driver's text, never the password).
RepositoryRun open_repository_run(const RepositoryRunOptions& options);

// Calls work(i) for every i below count on at most `jobs` threads (0: one per processor): the
// calling thread and further ones, each started while the items still waiting are enough for it
// to save more than its start costs; `worker_start_items` is that cost in items' work (0: every
// worker starts at once).
void run_in_parallel(size_t count, int jobs, size_t worker_start_items,
                     const std::function<void(size_t)>& work);

// Adds --source, --launch-template, --password-env and --jobs to a command.
void add_repository_run_options(CLI::App& command, RepositoryRunOptions& options);

}  // namespace lumara::cli
