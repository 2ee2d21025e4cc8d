// `lumara register`, `lumara unregister` and `lumara --version`, all through the component's
// own entry points.

#include <iostream>

#include "cli/component_loading.h"

namespace lumara::cli {

namespace {

// Failure arrives in two ways, as an exception, for instance from loading, or as a failing HResult
// from the component. Both are reported on stderr and end in status 1.
int run_registration(const Context& context, bool register_it) {
  const char* verb = register_it ? "register" : "unregister";
  try {
    lumara::host::ComponentLibrary library = load_component(context);
    platform::component::HResult hr =
        register_it ? library.register_server() : library.unregister_server();
    if (!platform::component::succeeded(hr)) {
      // std::hex stays set on the stream, so std::dec puts it back for whatever is written to
      // stderr later.
      std::cerr << "lumara " << verb << ": the component reported failure 0x" << std::hex
                << static_cast<uint32_t>(hr) << std::dec << '\n';
      return 1;
    }
    std::cout << (register_it ? "registered " : "unregistered ") << library.path() << '\n';
    return kExitOk;
  } catch (const std::exception& error) {
    std::cerr << "lumara " << verb << ": " << error.what() << '\n';
    return 1;
  }
}

}  // namespace

void add_registration_commands(CLI::App& app, Context& context) {
  // The callback runs while the command line is parsed and holds the context by reference, so the
  // context must outlive the application object's parse. The status it leaves there becomes the
  // exit status of the program.
  app.add_subcommand("register", "Register the component (class, interface, type library)")
      ->callback([&context] { context.exit_code = run_registration(context, true); });
  app.add_subcommand("unregister", "Remove the component's registration")->callback([&context] {
    context.exit_code = run_registration(context, false);
  });
}

// Called for a flag, not a subcommand, so the status is returned directly and the context is left
// unchanged.
int print_version(const Context& context) {
  try {
    platform::component::VersionBlock block = load_component(context).version_block();
    std::cout << block.product_name << " FileVersion " << block.file_version << '\n'
              << block.product_name << " ProductVersion " << block.product_version << '\n';
    return kExitOk;
  } catch (const std::exception& error) {
    std::cerr << "lumara --version: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace lumara::cli
