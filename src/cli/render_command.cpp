// `lumara render`: shows one document in the headless host, runs scripted events and prints the
// control tree it drew (JSON), or draws it to HTML or PNG.

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "cli/component_loading.h"
#include "cli/log_setup.h"
#include "cli/render_all.h"
#include "cli/repository_run.h"
#include "host/headless/headless_host.h"
#include "host/headless/scripted_event.h"
#include "host/shared/screen_scale.h"
#include "host/web/log_safety.h"

namespace lumara::cli {

namespace {

// Filled by CLI11 while it parses and read by the command's callback. dpi is optional so that a
// missing --dpi can be told from a given one and fall back to the settings. With all set, just
// settings_file, format, out and run are passed on.
struct RenderOptions {
  std::string settings_file;
  std::optional<double> dpi;
  std::string client_size;
  bool trace_sql = false;
  std::string format = "json";
  std::string out;
  std::string launch;
  std::string address;
  std::vector<std::string> events;
  bool all = false;
  RepositoryRunOptions run;  // with --all
};

// Derives from std::invalid_argument so that run_render's handler for that type turns it into
// kExitUsage.
struct UsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// "12000x9000": the client area in twips.
std::pair<float, float> parse_client_size(const std::string& text) {
  // Splits at the first x. A second one stays in the height and is refused below: "100x200x300"
  // leaves "200x300", of which stof reads 3 of 7 characters.
  size_t x = text.find_first_of("xX");
  try {
    if (x == std::string::npos) {
      throw std::invalid_argument(text);
    }
    size_t used_w = 0, used_h = 0;
    std::string width_text = text.substr(0, x), height_text = text.substr(x + 1);
    float width = std::stof(width_text, &used_w);
    float height = std::stof(height_text, &used_h);
    // stof stops quietly at trailing text and accepts "inf" and "nan", so both the used lengths
    // and the values are checked. "12000x90cm" reads 90 but uses 2 of 4 characters.
    if (used_w != width_text.size() || used_h != height_text.size() || !std::isfinite(width) ||
        !std::isfinite(height) || width <= 0 || height <= 0) {
      throw std::invalid_argument(text);
    }
    return {width, height};
  } catch (const std::logic_error&) {
    // Both exceptions of stof, invalid_argument and out_of_range (as for "1e99"), are logic
    // errors, so every bad size ends in this one message.
    throw UsageError("--client-size \"" + text + "\": expected WIDTHxHEIGHT in twips, e.g. " +
                     "12000x9000");
  }
}

::host::headless::HeadlessSiteOptions site_options(const RenderOptions& options,
                                                   const platform::settings::Settings& settings) {
  ::host::headless::HeadlessSiteOptions site;
  site.address =
      options.launch.empty() ? options.address : "http://localhost/form?p=" + options.launch;
  // The option wins over the settings, and 96 is the last resort. The check below covers both
  // sources, so a zero or infinite value from the settings file is refused as well.
  double dpi = options.dpi.value_or(settings.dpi.value_or(96.0));
  if (!std::isfinite(dpi) || dpi <= 0) {
    throw UsageError("the screen's dpi must be a positive number");
  }
  site.twips_per_pixel = ::host::shared::twips_per_pixel_for_dpi(dpi);
  // Without the option the site keeps the client size it was constructed with.
  if (!options.client_size.empty()) {
    std::tie(site.client_width, site.client_height) = parse_client_size(options.client_size);
  }
  site.trace_queries = options.trace_sql;
  return site;
}

void write_text(const std::string& out, const std::string& text) {
  if (out.empty()) {
    std::cout << text << '\n';
    return;
  }
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << text << '\n';
  // A failed open also leaves the stream in a failed state, so this one test covers opening and
  // writing.
  if (!file) {
    throw std::runtime_error("cannot write " + out);
  }
}

// 4 when a run-time error escaped a handler, 3 when a message box was shown, else 0 (2, for a
// scripted event that its control refuses, is decided while the events run).
int exit_status(const ::host::headless::HeadlessHost& host) {
  // Tested first, so a run that had both an escaped error and a message box reports the error.
  if (!host.unhandled().empty()) {
    return kExitUnhandledError;
  }
  if (!host.site().message_boxes().empty()) {
    return kExitMessageBox;
  }
  return kExitOk;
}

// Runs one scripted event. A scroll or tab value that the control would refuse is not applied
// at all: that is the script's mistake, not the document's, so the reason comes back instead.
std::optional<std::string> run_event(::host::headless::HeadlessHost& host,
                                     const ::host::headless::ScriptedEvent& scripted,
                                     const std::string& text) {
  // A view_form call carries no control value, so it skips the range check below.
  if (const auto* call = std::get_if<::host::headless::ViewFormCall>(&scripted)) {
    host.call(*call);
    return std::nullopt;
  }
  const auto& event = std::get<UserEvent>(scripted);
  // Asked of the tree as it stands now, so the range reflects what earlier events changed. An
  // event without a range is fired unchecked.
  std::optional<::host::headless::ValueRange> range =
      ::host::headless::accepted_values(host.site().tree(), event);
  if (range && !range->contains(event.value)) {
    return "event \"" + ::host::headless::shown_event_text(text) +
           "\" was not applied: " + event.control + " takes " + std::to_string(range->low) +
           " to " + std::to_string(range->high);
  }
  host.fire(event);
  return std::nullopt;
}

// Works in two phases. Settings, options and events are checked first and end in kExitUsage; then
// the component is loaded and the document run, where an exception gives 1. A mistake on the
// command line is thus reported before any document code runs.
int run_render(const RenderOptions& options, const Context& context) {
  platform::settings::Settings settings;
  ::host::headless::HeadlessSiteOptions site;
  std::vector<::host::headless::ScriptedEvent> events;
  try {
    // Comes first because logging needs settings.log and site_options needs the dpi of the
    // settings.
    settings = load_cli_settings(options.settings_file);
    set_up_logging(settings.log, "render");
    site = site_options(options, settings);
    // All events are parsed before the first one runs, so a malformed last event leaves nothing
    // half done. The order is kept, and events[i] belongs to options.events[i] in the loop below.
    for (const std::string& text : options.events) {
      events.push_back(::host::headless::parse_scripted_event(text));
    }
    // render_png writes to a path, while json and html can fall back to stdout through write_text.
    if (options.format == "png" && options.out.empty()) {
      throw UsageError("--format png needs --out FILE");
    }
  } catch (const platform::settings::SettingsError& error) {
    std::cerr << "lumara render: " << ::host::web::log_value(error.what()) << '\n';
    return kExitUsage;
  } catch (const std::invalid_argument& error) {
    std::cerr << "lumara render: " << ::host::web::log_value(error.what()) << '\n';
    return kExitUsage;
  }

  try {
    // Declared before the host that is built on it, so it is destroyed after the host.
    lumara::host::ComponentLibrary library = load_component(context);
    ::host::headless::HeadlessHost host(library, site, settings);
    host.show();
    for (size_t i = 0; i < events.size(); ++i) {
      // The first refusal ends the run: earlier events have taken effect, later ones are not
      // tried, and no output is written.
      if (std::optional<std::string> refusal = run_event(host, events[i], options.events[i])) {
        std::cerr << "lumara render: " << *refusal << '\n';
        return kExitUsage;
      }
    }
    // Taken once, after the last event, so every format shows the same final state.
    nlohmann::json dump = host.dump();
    if (options.format == "json") {
      write_text(options.out, dump.dump(2));
    } else if (options.format == "html") {
      write_text(options.out, render_html(dump, settings));
    } else {
      // The check on --format lets only three values in, so this branch means png.
      render_png(dump, options.out, settings);
    }
    // Evaluated after the output is written: a document that showed a message box still leaves its
    // drawing, with a non-zero status.
    return exit_status(host);
  } catch (const std::exception& error) {
    std::cerr << "lumara render: " << ::host::web::log_value(error.what()) << '\n';
    return 1;
  }
}

}  // namespace

void add_render_command(CLI::App& app, Context& context) {
  // CLI11 keeps references to these fields and runs the callback after this function has returned.
  // The callback's copy of the pointer keeps them alive.
  auto options = std::make_shared<RenderOptions>();
  CLI::App* render =
      app.add_subcommand("render", "Show a document headless and print its control tree");
  render->add_option("--settings", options->settings_file,
                     "TOML settings (default: lumara.toml in the working directory if present)");
  render->add_option("--dpi", options->dpi, "Screen dots per inch (default [screen] dpi, or 96)");
  render->add_option("--client-size", options->client_size,
                     "Client area in twips, WIDTHxHEIGHT (default 12000x9000)");
  render->add_flag("--trace-sql", options->trace_sql, "List every query the document opens");
  render->add_option("--format", options->format, "json (default), html or png")
      ->check(CLI::IsMember({"json", "html", "png"}));
  render->add_option("--out", options->out, "Write the output to FILE instead of stdout");
  CLI::Option* launch = render->add_option(
      "--launch", options->launch, "Launch string: the address http://localhost/form?p=STRING");
  CLI::Option* address =
      render->add_option("--address", options->address, "The document's full address");
  launch->excludes(address);
  address->excludes(launch);
  // With allow_extra_args(false) each --event takes exactly one argument, so an event with spaces
  // must be quoted and the option repeated for the next one.
  render
      ->add_option("--event", options->events,
                   "Scripted event, repeatable, run in order after start-up: \"click NAME\", "
                   "\"type NAME TEXT\", \"scroll NAME VALUE\", \"tab NAME INDEX\", or a "
                   "page script's call \"view_form OBJID|RC|USER|PASSWORD|TYPE|SERVER|DB\" "
                   "(through the document's dispatch interface; the password is masked in every "
                   "message and in the dump). A scroll or tab value outside what the control "
                   "takes at that moment (between 0 and the bar's Max, 0 to the number of tabs "
                   "- 1) is not applied: the command stops with status 2 and one line naming "
                   "the event and the range")
      ->allow_extra_args(false);
  CLI::Option* all = render->add_flag(
      "--all", options->all,
      "Draw every window of --source (--format png or html) into the folder --out, with an "
      "index.html");
  // These options are accepted without --all too, but run_render does not read them.
  add_repository_run_options(*render, options->run);
  all->excludes(launch)->excludes(address);
  render->footer(
      "Exit status: 0 drawn without a message box; 1 the component or the output failed; 2 a "
      "usage or settings error, or a scripted event that its control refuses (nothing of it is "
      "applied); 3 a message box was shown; 4 a run-time error escaped a handler.");
  render->callback([options, &context, launch, address] {
    if (options->all) {
      // add_repository_run_options does not bind this field, so the value of --settings has to be
      // copied into the run's own options.
      options->run.settings_file = options->settings_file;
      context.exit_code = run_render_all({options->run, options->format, options->out}, context);
      return;
    }
    // Checked here instead of marking an option as required, because --all needs neither of the
    // two.
    if (launch->count() == 0 && address->count() == 0) {
      throw CLI::RequiredError("--launch or --address");
    }
    context.exit_code = run_render(*options, context);
  });
}

}  // namespace lumara::cli
