#pragma once
// `lumara render --all --source NAME --format png|html --out DIR`: every window of a repository
// drawn by the browser client's own code, one file per window, and an index.html linking them.

#include <string>

#include "cli/repository_run.h"

namespace lumara::cli {

struct RenderAllOptions {
  RepositoryRunOptions run;
  std::string format;  // png or html
  std::string out;     // the folder (created when missing)
};

int run_render_all(const RenderAllOptions& options, const Context& context);

}  // namespace lumara::cli
