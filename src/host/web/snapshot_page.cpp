/*
 * Turns a dump into one HTML text that carries its own styles, modules and data. snapshot_html()
 * reads the stylesheet and the modules from the web root, packs the modules into an import map,
 * builds a policy from hashes of the inline parts and fills the template. The strings that are
 * hashed must reach the page byte for byte, or the browser refuses them. snapshot_client_size()
 * stands apart and works out a pixel size from the dump's scroll bars.
 */
#include "host/web/snapshot_page.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "host/web/document_page.h"
#include "host/web/static_files.h"

namespace host::web {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Three bytes become four characters of six bits each, and "=" fills up a last group of one or two
// bytes: "Man" gives "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==".
std::string base64(const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // char may be signed; without the uint8_t casts a byte from 0x80 up would become negative and
    // spoil the bits of its neighbours.
    uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) {
      out += kAlphabet[(n >> shift) & 63];
    }
  }
  if (i + 1 == bytes.size()) {
    uint32_t n = uint8_t(bytes[i]) << 16;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string must_read(const fs::path& file) {
  std::optional<std::string> text = read_whole_file(file);
  if (!text) {
    throw std::runtime_error("cannot read " + file.string());
  }
  return *text;
}

// "lumara/<path>" -> a data: URL of each module of the client.
json module_map(const fs::path& web_root) {
  std::vector<fs::path> modules;
  for (const auto& entry : fs::recursive_directory_iterator(web_root)) {
    if (entry.is_regular_file() && entry.path().extension() == ".js") {
      modules.push_back(entry.path());
    }
  }
  std::sort(modules.begin(), modules.end());
  json imports = json::object();
  for (const fs::path& module : modules) {
    // generic_string() writes forward slashes on every platform, so the keys match the names used
    // in import statements.
    std::string name = "lumara/" + fs::relative(module, web_root).generic_string();
    imports[name] = "data:text/javascript;base64," + base64(must_read(module));
  }
  return json{{"imports", imports}};
}

// Finds a control without an index by its plain name, or element 0 of a control array by its name
// plus "(0)": "Picture1(0)" matches the name "Picture1" with index 0. The result points into dump
// and is valid only as long as dump is.
const json* find_control(const json& dump, std::string_view name) {
  if (!dump.contains("controls") || !dump["controls"].is_array()) {
    return nullptr;
  }
  for (const json& c : dump["controls"]) {
    if (c.value("name", "") == name && c.contains("index") && c["index"].is_null()) {
      return &c;
    }
    if (c.value("name", "") + "(0)" == name && c.value("index", -1) == 0) {
      return &c;
    }
  }
  return nullptr;
}

// A missing control, a missing property and a value that is not a number all read as 0, so the
// caller can calculate without checking each one.
double prop(const json* control, const char* name) {
  if (control == nullptr || !control->contains("props")) {
    return 0;
  }
  const json& props = (*control)["props"];
  auto it = props.find(name);
  return it != props.end() && it->is_number() ? it->get<double>() : 0;
}

}  // namespace

std::string json_for_script(const json& value) {
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default one would throw.
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // In JSON text "<" occurs only inside strings, where the escape means the same character, so
    // the parsed data does not change.
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

PixelSize snapshot_client_size(const json& dump, float twips_per_pixel) {
  const json* h = find_control(dump, "HScroll1");
  const json* v = find_control(dump, "VScroll1");
  const json* view = find_control(dump, "Picture1(0)");
  if (h == nullptr || v == nullptr || !(*h)["props"].value("Visible", false)) {
    return {};
  }
  double width = prop(h, "Width");
  // The horizontal bar shows (its top at client height - its height) exactly when the view is
  // wider than what the vertical bar leaves; otherwise its top is the client height.
  bool horizontal_shown = prop(view, "Width") > prop(v, "Left");
  // With Top 8745 and Height 255 a shown bar gives 9000 twips, which is 600 pixels at 15 twips per
  // pixel.
  double height = prop(h, "Top") + (horizontal_shown ? prop(h, "Height") : 0);
  auto pixels = [&](double twips) {
    // The clamp comes after rounding: 0 twips still give 1 pixel, and at 15 twips per pixel
    // anything beyond 120000 twips ends at 8000.
    return std::clamp(static_cast<int>(std::lround(twips / twips_per_pixel)), 1, 8000);
  };
  return {pixels(width), pixels(height)};
}

std::string snapshot_html(const json& dump, const fs::path& web_root, float twips_per_pixel) {
  std::string css = must_read(web_root / "styles.css");
  // "</style" inside the CSS would end the element early. In a CSS string "\/" still means "/",
  // and the replacement no longer contains "</", so the search moves on.
  for (size_t at = css.find("</"); at != std::string::npos; at = css.find("</", at)) {
    css.replace(at, 2, "<\\/");
  }
  // The line breaks are part of the element's text, so they are added before the style is hashed.
  std::string style = "\n" + css + "\n";
  std::string import_map = module_map(web_root).dump();
  std::string script = R"(
import { drawSnapshot } from "lumara/snapshot.js";
const dump = JSON.parse(document.getElementById("lumara-dump").textContent);
drawSnapshot(dump, document.getElementById("lumara-document"), {});
document.documentElement.dataset.drawn = "true";
)";
  // The file may be opened anywhere: its policy lets it run only its own inline client (the
  // modules are data: addresses) and reach nothing on any network, whatever the rows hold.
  std::string policy = "default-src 'none'; script-src " + script_hash_source(import_map) + " " +
                       script_hash_source(script) + " data:; style-src " +
                       style_hash_source(style) +
                       "; img-src data:; font-src data:; base-uri 'none'; form-action 'none'";
  // fmt looks for "{}" only in the template, so braces in the CSS, script and JSON arguments are
  // copied as they are. The dump needs no hash in the policy because the browser does not run an
  // application/json block.
  return fmt::format(
      R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="{}">
<title>Lumara snapshot</title>
<style>{}</style>
<script type="importmap">{}</script>
</head>
<body>
<div id="lumara-document" class="lumara-document" role="application" aria-label="Form"></div>
<script type="application/json" id="lumara-dump">{}</script>
<script type="module">{}</script>
</body>
</html>
)",
      policy, style, import_map, json_for_script(dump), script, twips_per_pixel);
}

}  // namespace host::web
