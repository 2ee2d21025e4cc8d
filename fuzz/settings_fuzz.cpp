// Settings files are outside input: any text either gives settings or a SettingsError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    platform::settings::Settings settings = platform::settings::parse_settings(text, "fuzz.toml");
    (void)settings;
  } catch (const platform::settings::SettingsError&) {
  }
  return 0;
}
