#pragma once
// The version block a component carries: its version texts, names and translation.

#include <array>
#include <cstdint>
#include <string>

namespace platform::component {

struct VersionBlock {
  std::string file_version;                       // "1.00.0008"
  std::string product_version;                    // "1.00.0008"
  std::array<uint16_t, 4> file_version_number{};  // 1.0.0.8
  std::array<uint16_t, 4> product_version_number{};
  std::string product_name;
  std::string internal_name;
  std::string original_filename;
  uint16_t language = 0;          // 0x0409: US English
  uint16_t code_page = 0;         // 1200: UTF-16
  bool self_registering = false;  // "OLESelfRegister" present (its value is empty)
  bool operator==(const VersionBlock&) const = default;
};

// The block as JSON text with the block's own key names ("FileVersion", "OLESelfRegister", ...).
std::string version_block_json(const VersionBlock& block);
// Reads that text back; a malformed one raises std::runtime_error.
VersionBlock parse_version_block(const std::string& json_text);

}  // namespace platform::component
