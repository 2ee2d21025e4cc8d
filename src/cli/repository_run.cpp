#include "cli/repository_run.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "cli/sqlite_allocation.h"
#include "host/catalog/repository_windows.h"
#include "host/shared/screen_scale.h"
#include "platform/data/connection.h"

namespace lumara::cli {

namespace hc = ::host::catalog;

namespace {
constexpr int kConnectionTimeoutSeconds = 10;

// The first further worker, or a window's tab page, would otherwise connect just when it needs
// the connection, and the SQLite driver connects one at a time (about 0.4 ms each): one made
// early is one nobody waits for. A failure here is left to the open that needs the connection
// to report.
std::jthread connect_ahead(std::shared_ptr<platform::data::DataEnvironment> environment,
                           std::string connection_string) {
  return std::jthread(
      [environment = std::move(environment), connection_string = std::move(connection_string)] {
        platform::data::Connection ahead(*environment);
        ahead.set_connection_string(connection_string);
        ahead.set_connection_timeout(kConnectionTimeoutSeconds);
        try {
          ahead.open_new();
        } catch (const std::exception&) {
          // Nothing to keep.
        }
      });
}

}  // namespace

host::headless::HeadlessSiteOptions RepositoryRun::site_for(const hc::StoredWindow& window) const {
  ::host::headless::HeadlessSiteOptions site;
  site.address = "http://localhost/form?p=" + launch->launch_string(*window.launch_number());
  site.twips_per_pixel = ::host::shared::twips_per_pixel_for_dpi(settings.dpi.value_or(96.0));
  site.pool = pool;
  return site;
}

RepositoryRun open_repository_run(const RepositoryRunOptions& options) {
  RepositoryRun run;
  std::string password;
  try {
    run.settings = load_cli_settings(options.settings_file);
    run.source = hc::find_source(run.settings.routing, options.source);
    if (!options.password_env.empty()) {
      const char* secret = std::getenv(options.password_env.c_str());
      if (secret == nullptr) {
        throw RunUsageError("--password-env " + options.password_env + ": the variable is not set");
      }
      password = secret;
    }
    std::string text = options.launch_template.empty()
                           ? hc::LaunchTemplate::default_text(run.source)
                           : options.launch_template;
    run.launch.emplace(text, run.source, password);
  } catch (const platform::settings::SettingsError& error) {
    throw RunUsageError(error.what());
  } catch (const RunUsageError&) {
    throw;
  } catch (const std::invalid_argument& error) {
    throw RunUsageError(error.what());
  }

  // Before the first connection of the run: the windows are drawn on several threads at once.
  turn_off_sqlite_memory_statistics();
  run.environment = std::make_shared<platform::data::DataEnvironment>();
  run.environment->routing = run.settings.routing;
  run.pool = platform::data::make_connection_pool(run.settings.pool);
  run.environment->pool = run.pool;
  run.connection = std::make_shared<platform::data::Connection>(*run.environment);
  run.connection->set_connection_string(run.launch->connection_string());
  run.connection->set_connection_timeout(kConnectionTimeoutSeconds);
  try {
    run.connection->open();
    if (run.pool) {
      run.connecting_ahead = connect_ahead(run.environment, run.launch->connection_string());
    }
    run.windows = hc::read_windows(*run.connection);
    // Pooled, the connection goes back for the first window to take; unpooled, it stays open.
    if (run.pool) {
      run.connection.reset();
    }
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot read the windows of " + run.source.name + ": " + error.what());
  }
  return run;
}

void run_in_parallel(size_t count, int jobs, size_t worker_start_items,
                     const std::function<void(size_t)>& work) {
  size_t wanted = jobs > 0 ? static_cast<size_t>(jobs) : std::thread::hardware_concurrency();
  size_t limit = std::clamp<size_t>(wanted, 1, std::max<size_t>(count, 1));
  std::atomic<size_t> next{0};
  std::mutex growing;
  std::vector<std::jthread> pool;
  size_t running = 1;
  std::function<void()> worker;
  // Another worker starts only while it pays for itself: shared by one more worker, the
  // waiting items finish sooner by waiting / (running * (running + 1)) items' time, which has to
  // be at least what its start costs. The gain shrinks with every worker, so a small repository
  // is drawn by fewer threads than --jobs allows.
  auto grow = [&] {
    std::lock_guard lock(growing);
    size_t taken = next.load();
    size_t waiting = taken < count ? count - taken : 0;
    if (running < limit && waiting > 0 && waiting >= worker_start_items * running * (running + 1)) {
      ++running;
      pool.emplace_back(worker);
    }
  };
  worker = [&] {
    for (size_t i = next++; i < count; i = next++) {
      grow();
      work(i);
    }
  };
  worker();
  // Every item is taken: no worker starts any more. Joined as `started` goes.
  std::vector<std::jthread> started;
  {
    std::lock_guard lock(growing);
    started = std::move(pool);
  }
}

void add_repository_run_options(CLI::App& command, RepositoryRunOptions& options) {
  command.add_option("--source", options.source,
                     "The repository: a data source or server named in the settings");
  command.add_option("--launch-template", options.launch_template,
                     "Launch string with {window}, {source} and {password} (default "
                     "\"{window}|0|||oracle|{source}|\", or sql for a server)");
  command.add_option("--password-env", options.password_env,
                     "Environment variable that holds the password {password} stands for");
  command.add_option("--jobs", options.jobs, "Windows drawn at a time (default: processors)")
      ->check(CLI::Range(1, 256));
}

}  // namespace lumara::cli
