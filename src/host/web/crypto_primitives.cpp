/*
 * Wraps OpenSSL calls so that bytes travel in std::string and failures become an exception or
 * nullopt. base64url is made from base64 by swapping two characters and dropping the padding;
 * from_base64url undoes these steps and then encodes its result again to check it.
 */
#include "host/web/crypto_primitives.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <stdexcept>

namespace host::web {

std::string random_bytes(size_t n) {
  std::string out(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
  return out;
}

std::string sha256(std::string_view text) {
  std::string digest(SHA256_DIGEST_LENGTH, '\0');
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
         reinterpret_cast<unsigned char*>(digest.data()));
  return digest;
}

std::string base64(std::string_view bytes) {
  // EVP_EncodeBlock writes four characters for every three bytes begun, and a NUL after them: 4
  // bytes give 8 characters and need room for 9. The resize below drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string base64url(std::string_view bytes) {
  std::string out = base64(bytes);
  while (!out.empty() && out.back() == '=') {
    out.pop_back();
  }
  std::replace(out.begin(), out.end(), '+', '-');
  std::replace(out.begin(), out.end(), '/', '_');
  return out;
}

std::optional<std::string> from_base64url(std::string_view text) {
  // A single leftover character carries six bits, too few for a byte.
  if (text.size() % 4 == 1) {
    return std::nullopt;
  }
  std::string padded(text);
  for (char& c : padded) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (c == '-') {
      c = '+';
    } else if (c == '_') {
      c = '/';
    } else if (!plain) {
      return std::nullopt;
    }
  }
  size_t padding = (4 - padded.size() % 4) % 4;
  padded.append(padding, '=');
  std::string out(padded.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(padded.data()),
                          static_cast<int>(padded.size()));
  if (n < 0) {
    return std::nullopt;
  }
  // The decoder counts padding as zero bytes: "TQ" becomes "TQ==", decodes to 3 bytes, and 3 - 2
  // leaves the one real byte.
  out.resize(static_cast<size_t>(n) - padding);
  // Only the one canonical spelling of the bytes is accepted.
  if (base64url(out) != text) {
    return std::nullopt;
  }
  return out;
}

}  // namespace host::web
