/*
 * Draws every window of a repository into one folder and links the results from an index page.
 * Options are checked and the repository opened first, then each window gets its file name, and
 * only then do parallel workers draw. The workers share one vector of entries, and each fills in
 * the entry of the item it took. Once they have all finished, the calling thread builds the index
 * and the error lines from that vector. A window that fails is noted in its entry and does not
 * stop the others, but the run then returns 1.
 */
#include "cli/render_all.h"

#include <fstream>
#include <iostream>
#include <set>

#include <fmt/format.h>

#include "cli/check_report.h"
#include "cli/component_loading.h"
#include "cli/install_layout.h"
#include "cli/terminal_progress.h"
#include "host/catalog/window_pictures.h"
#include "host/headless/headless_host.h"
#include "host/web/snapshot_page.h"
#include "platform/runtime/markup_text.h"

namespace lumara::cli {

namespace fs = std::filesystem;
namespace hc = ::host::catalog;
using platform::runtime::markup_text;

namespace {

// Needs no lock while drawing: an index is handed to one worker only, and the entries are read
// again after the workers are joined.
struct DrawnWindow {
  hc::StoredWindow window;
  std::string file;  // in the output folder; empty when the window is not drawn
  std::vector<std::string> message_boxes;
  // Starts as the window's own problem, if it has one, and otherwise receives the text of an
  // exception thrown while drawing. Empty means the window was drawn.
  std::string failure;
};

// Replaces an existing file. A failed open leaves the stream in a failed state, so the one check
// after the write covers both.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  if (!file) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// One file name per window: its launch number, with the row added when two rows share it.
std::vector<DrawnWindow> name_files(const std::vector<hc::StoredWindow>& windows,
                                    const std::string& extension) {
  std::vector<DrawnWindow> out;
  std::set<std::string> taken;
  for (const hc::StoredWindow& window : windows) {
    DrawnWindow drawn{window, "", {}, window.problem};
    if (window.problem.empty()) {
      std::string name = std::to_string(*window.launch_number());
      // The first row keeps the plain number. With png, two rows sharing launch number 12, the
      // second being row 7, become 12.png and 12-row7.png.
      if (!taken.insert(name).second) {
        name += "-row" + std::to_string(window.row);
      }
      taken.insert(name);
      drawn.file = name.append(".").append(extension);
    }
    // Windows with a problem are kept too, without a file name, so that the index and the error
    // lines still list them.
    out.push_back(std::move(drawn));
  }
  return out;
}

std::string index_html(const std::vector<DrawnWindow>& windows, const std::string& source,
                       bool images) {
  std::string title = markup_text("Windows of " + source);
  std::string out = fmt::format(
      "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>{0}</title>\n</head>\n<body>\n<h1>{0}</h1>\n<table>\n"
      "<thead><tr><th>id</th><th>objid</th><th>title</th><th>window</th><th>notes</th></tr>"
      "</thead>\n<tbody>\n",
      title);
  auto number = [](const std::optional<int32_t>& n) { return n ? std::to_string(*n) : "-"; };
  for (const DrawnWindow& w : windows) {
    std::string link = "-";
    // A window can have a file name and still have failed, in which case its file may be missing
    // or incomplete and is not linked.
    if (!w.file.empty() && w.failure.empty()) {
      std::string file = markup_text(w.file);
      std::string alt = markup_text(w.window.title);
      link = images ? fmt::format(
                          "<a href=\"{0}\"><img src=\"{0}\" alt=\"{1}\" width=\"240\" "
                          "loading=\"lazy\"></a>",
                          file, alt)
                    : fmt::format("<a href=\"{}\">{}</a>", file, alt);
    }
    std::string notes;
    if (!w.failure.empty()) {
      notes = "not drawn: " + w.failure;
    }
    // Both kinds of note can appear together, as in "not drawn: X; message box: Y", because the
    // boxes are stored before the file is written.
    for (const std::string& box : w.message_boxes) {
      notes += (notes.empty() ? "" : "; ") + std::string("message box: ") + box;
    }
    // The notes are gathered as raw text and pass through markup_text once, here; the link is
    // already markup and must not.
    out += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n",
                       number(w.window.id), number(w.window.objid), markup_text(w.window.title),
                       link, markup_text(notes));
  }
  out += "</tbody>\n</table>\n</body>\n</html>\n";
  return out;
}

// A dump without the key gives an empty list, and entries that are not strings are skipped.
std::vector<std::string> boxes_of(const nlohmann::json& dump) {
  std::vector<std::string> out;
  for (const auto& box : dump.value("message_boxes", nlohmann::json::array())) {
    if (box.is_string()) {
      out.push_back(box.get<std::string>());
    }
  }
  return out;
}

}  // namespace

int run_render_all(const RenderAllOptions& options, const Context& context) {
  RepositoryRun run;
  try {
    if (options.run.source.empty()) {
      throw RunUsageError("--all needs --source NAME");
    }
    if (options.out.empty()) {
      throw RunUsageError("--all needs --out DIR");
    }
    if (options.format != "png" && options.format != "html") {
      throw RunUsageError("--all draws --format png or html");
    }
    run = open_repository_run(options.run);
  } catch (const RunUsageError& error) {
    // Has to precede the std::exception handler, which would also match this type and turn a usage
    // error into status 1.
    std::cerr << "lumara render: " << error.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& error) {
    std::cerr << "lumara render: " << error.what() << '\n';
    return 1;
  }
  try {
    fs::path out = options.out;
    fs::create_directories(out);
    bool images = options.format == "png";
    // Names are settled before any worker starts, since a suffix depends on the windows that came
    // earlier.
    std::vector<DrawnWindow> drawn = name_files(run.windows, options.format);
    lumara::host::ComponentLibrary library = load_component(context);
    fs::path root = web_client_root(run.settings);
    // One instance serves all workers for png; for html it stays null and every window gets a host
    // of its own.
    std::unique_ptr<hc::WindowPictures> pictures;
    if (images) {
      pictures = std::make_unique<hc::WindowPictures>(library, run.settings, root);
    }

    TerminalProgress progress(drawn.size());
    // A drawing takes far longer than a worker's start: every worker starts at once.
    run_in_parallel(drawn.size(), options.run.jobs, 0, [&](size_t i) {
      DrawnWindow& w = drawn[i];
      progress.begin(w.window.label() + " " + w.window.title);
      if (!w.file.empty()) {
        // Caught per window: an exception leaving a worker thread would end the whole process.
        try {
          ::host::headless::HeadlessSiteOptions site = run.site_for(w.window);
          if (images) {
            hc::WindowPicture picture = pictures->draw(site);
            w.message_boxes = boxes_of(picture.dump);
            write_file(out / w.file, picture.png);
          } else {
            ::host::headless::HeadlessHost host(library, site, run.settings);
            host.show();
            nlohmann::json dump = host.dump();
            w.message_boxes = boxes_of(dump);
            write_file(out / w.file, ::host::web::snapshot_html(dump, root, site.twips_per_pixel));
          }
        } catch (const std::exception& error) {
          w.failure = error.what();
        }
      }
      // Also reached by windows that were never drawn, so the count still arrives at the total.
      progress.advance(!w.failure.empty());
    });
    write_file(out / "index.html", index_html(drawn, run.source.name, images));
    size_t failed = 0;
    for (const DrawnWindow& w : drawn) {
      if (w.failure.empty()) {
        continue;
      }
      ++failed;
      std::cerr << "lumara render: " << printable_text(w.window.label())
                << " not drawn: " << printable_text(w.failure) << '\n';
    }
    std::cout << (out / "index.html").string() << '\n';
    return failed == 0 ? kExitOk : 1;
  } catch (const std::exception& error) {
    std::cerr << "lumara render: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace lumara::cli
