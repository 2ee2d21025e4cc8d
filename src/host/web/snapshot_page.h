#pragma once
// One self-contained HTML file that draws a `lumara render` dump with the browser client's
// own modules (inlined through an import map of data: URLs) and styles.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace host::web {

// Throws std::runtime_error when the client's files cannot be read.
std::string snapshot_html(const nlohmann::json& dump, const std::filesystem::path& web_root,
                          float twips_per_pixel = 15.0f);

// The JSON text of value, safe inside a <script> element: every "<" is written as \u003c.
std::string json_for_script(const nlohmann::json& value);

struct PixelSize {
  int width = 800;
  int height = 600;
};

// The document's client area as the dump's scroll bars show it (the horizontal bar spans the
// client width, the vertical bar ends at the horizontal one), in pixels; 800 x 600 when the
// bars were never arranged.
PixelSize snapshot_client_size(const nlohmann::json& dump, float twips_per_pixel = 15.0f);

}  // namespace host::web
