/*
 * Converts a version block to JSON text and back. Both directions spell out the same key names, so
 * a key renamed in one must be renamed in the other.
 */
#include "platform/component/version_block.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace platform::component {

std::string version_block_json(const VersionBlock& b) {
  // The ordered variant keeps the keys in the order they are added here; plain nlohmann::json
  // would sort them.
  nlohmann::ordered_json j;
  j["FileVersion"] = b.file_version;
  j["ProductVersion"] = b.product_version;
  j["FileVersionNumber"] = b.file_version_number;
  j["ProductVersionNumber"] = b.product_version_number;
  j["ProductName"] = b.product_name;
  j["InternalName"] = b.internal_name;
  j["OriginalFilename"] = b.original_filename;
  j["Translation"] = {b.language, b.code_page};
  if (b.self_registering) {
    j["OLESelfRegister"] = "";
  }
  // The texts must be valid UTF-8, since dump throws on other bytes.
  return j.dump();
}

VersionBlock parse_version_block(const std::string& json_text) {
  try {
    auto j = nlohmann::json::parse(json_text);
    VersionBlock b;
    b.file_version = j.at("FileVersion").get<std::string>();
    b.product_version = j.at("ProductVersion").get<std::string>();
    // A shorter array throws, as does an element that is not a number.
    b.file_version_number = j.at("FileVersionNumber").get<std::array<uint16_t, 4>>();
    b.product_version_number = j.at("ProductVersionNumber").get<std::array<uint16_t, 4>>();
    b.product_name = j.at("ProductName").get<std::string>();
    b.internal_name = j.at("InternalName").get<std::string>();
    b.original_filename = j.at("OriginalFilename").get<std::string>();
    const auto& t = j.at("Translation");
    b.language = t.at(0).get<uint16_t>();
    b.code_page = t.at(1).get<uint16_t>();
    // The flag is carried by the key being there; its value is not looked at.
    b.self_registering = j.contains("OLESelfRegister");
    return b;
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("malformed version block: ") + e.what());
  }
}

}  // namespace platform::component
