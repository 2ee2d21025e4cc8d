// `lumara check`: draws every window of a repository headless, every tab of each, in parallel,
// and reports per window what was drawn and what went wrong. Exit status 1 when any window
// showed a message box or let a run-time error escape.

#include <fstream>
#include <iostream>
#include <memory>

#include "cli/check_report.h"
#include "cli/component_loading.h"
#include "cli/repository_run.h"
#include "cli/terminal_progress.h"

namespace lumara::cli {

namespace {

// Turns the command line into a report on a repository's windows and an exit status.
// add_check_command binds the flags to a CheckOptions, and its callback hands that to run_check
// once parsing is done. run_check opens the repository, loads the component, lets check_all draw
// the windows on several jobs, and only then renders and writes one report.
struct CheckOptions {
  RepositoryRunOptions run;
  std::string format = "table";
  std::string out;
};

// Also returned when the repository cannot be opened for a reason other than usage, the component
// does not load or the report cannot be written.
constexpr int kExitWindowFailed = 1;

// What a further worker's start costs, in windows drawn: its thread and a connection of its own,
// which the SQLite driver opens only one at a time (about 0.5 ms against 0.3 ms for a window of
// the demo repository; a window with tabs takes one more connection).
constexpr size_t kWorkerStartWindows = 2;

std::vector<CheckedWindow> check_all(const RepositoryRun& run,
                                     const lumara::host::ComponentLibrary& library, int jobs) {
  std::vector<CheckedWindow> results(run.windows.size());
  TerminalProgress progress(run.windows.size());
  run_in_parallel(run.windows.size(), jobs, kWorkerStartWindows, [&](size_t i) {
    CheckedWindow& result = results[i];
    result.window = run.windows[i];
    progress.begin(result.window.label() + " " + result.window.title);
    if (result.window.problem.empty()) {
      result.check =
          ::host::headless::check_window(library, run.site_for(result.window), run.settings);
    }
    progress.advance(result.failed());
  });
  return results;
}

int run_check(const CheckOptions& options, const Context& context) {
  RepositoryRun run;
  try {
    run = open_repository_run(options.run);
  } catch (const RunUsageError& error) {
    std::cerr << "lumara check: " << error.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& error) {
    std::cerr << "lumara check: " << error.what() << '\n';
    return kExitWindowFailed;
  }
  try {
    lumara::host::ComponentLibrary library = load_component(context);
    std::vector<CheckedWindow> results = check_all(run, library, options.run.jobs);
    std::string report = options.format == "json"    ? check_json(results, run.source.name)
                         : options.format == "junit" ? check_junit(results, run.source.name)
                                                     : check_table(results, run.source.name);
    if (options.out.empty()) {
      std::cout << report;
      if (options.format == "json") {
        std::cout << '\n';
      }
    } else {
      std::ofstream file(options.out, std::ios::binary | std::ios::trunc);
      file << report;
      // One test after the write also catches a failed open, because the stream stays in its
      // failed state.
      if (!file) {
        throw std::runtime_error("cannot write " + options.out);
      }
    }
    // Decided after the report is out, so failing windows still get reported. With no windows at
    // all the status is kExitOk.
    bool any_failed =
        std::any_of(results.begin(), results.end(), [](const auto& r) { return r.failed(); });
    return any_failed ? kExitWindowFailed : kExitOk;
  } catch (const std::exception& error) {
    std::cerr << "lumara check: " << error.what() << '\n';
    return kExitWindowFailed;
  }
}

}  // namespace

void add_check_command(CLI::App& app, Context& context) {
  // The options must outlive this function, since CLI11 fills them during the later parse. The
  // callback's copy of the pointer keeps them alive; context is held by reference and has to last
  // as long.
  auto options = std::make_shared<CheckOptions>();
  CLI::App* check = app.add_subcommand(
      "check", "Draw every window of a repository headless and report the ones that fail");
  check->add_option("--settings", options->run.settings_file,
                    "TOML settings (default: lumara.toml in the working directory if present)");
  add_repository_run_options(*check, options->run);
  // Has to follow add_repository_run_options, as get_option throws for an option not yet added.
  check->get_option("--source")->required();
  check->add_option("--format", options->format, "table (default), json or junit")
      ->check(CLI::IsMember({"table", "json", "junit"}));
  check->add_option("--out", options->out, "Write the report to FILE instead of stdout");
  check->callback([options, &context] { context.exit_code = run_check(*options, context); });
}

}  // namespace lumara::cli
