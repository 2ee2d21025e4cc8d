#pragma once
// Where the files the binary needs lie, found from the running binary itself: an installation
// under a prefix and the build tree have the same shape,
//   <prefix>/bin/lumara
//   <prefix>/lib/lumara/liblumara.so   (the build tree: <build>/lib/liblumara.so)
//   <prefix>/share/lumara/web          the browser client
//   <prefix>/share/lumara/odbc         the driver registration (every driver's log off)
//   <prefix>/share/lumara/schema, demo the repository DDL and the demo rows
// so nothing depends on where the sources were.

#include <filesystem>

#include "platform/settings/settings.h"

namespace lumara::cli {

struct InstallLayout {
  std::filesystem::path share;      // <prefix>/share/lumara
  std::filesystem::path component;  // the component library; empty when there is none
  std::filesystem::path web() const { return share / "web"; }
  std::filesystem::path odbc() const { return share / "odbc"; }
  std::filesystem::path schema() const { return share / "schema"; }
  std::filesystem::path demo() const { return share / "demo"; }
};

InstallLayout install_layout(const std::filesystem::path& binary_dir);

// The folder of the running binary (/proc/self/exe, else argv[0]).
std::filesystem::path running_binary_dir(const char* argv0);

// The browser client: [web] root when the settings name one, else the installation's.
std::filesystem::path web_client_root(const platform::settings::Settings& settings);

}  // namespace lumara::cli
