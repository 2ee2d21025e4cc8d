#pragma once
// The few OpenSSL services the web host uses: random bytes, SHA-256 and base64.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace host::web {

// n bytes from the system's random generator; throws std::runtime_error if it fails.
std::string random_bytes(size_t n);

// The SHA-256 digest of text (32 bytes).
std::string sha256(std::string_view text);

std::string base64(std::string_view bytes);  // with padding, "+/" alphabet
// URL- and file-safe: "-_" alphabet, no padding.
std::string base64url(std::string_view bytes);
// nullopt for anything that is not unpadded base64url.
std::optional<std::string> from_base64url(std::string_view text);

}  // namespace host::web
