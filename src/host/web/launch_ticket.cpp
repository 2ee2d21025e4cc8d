/*
 * Turns a launch string into a sealed, expiring text and back, and remembers which tickets were
 * spent. The raw ticket is a version byte, a 12-byte nonce, the ciphertext and a 16-byte tag; the
 * ciphertext holds a 16-byte id, an 8-byte expiry and then the launch string. seal_ticket and
 * open_ticket must agree on this layout byte for byte. A ticket that open_ticket accepts goes on
 * to TicketLedger::consume, which is what limits it to one use.
 */
#include "host/web/launch_ticket.h"

#include <openssl/evp.h>

#include <charconv>
#include <memory>
#include <stdexcept>

#include "host/web/crypto_primitives.h"
#include "platform/runtime/ascii_chars.h"

namespace host::web {

namespace {

constexpr unsigned char kVersion = 1;
constexpr size_t kNonce = 12;
constexpr size_t kTag = 16;
constexpr size_t kId = 16;
constexpr size_t kExpiry = 8;
constexpr std::string_view kContext = "lumara launch ticket";
// The longest text a ticket can have: anything longer is not looked at.
constexpr size_t kLongestText =
    (1 + kNonce + kId + kExpiry + kLongestTicketLaunch + kTag) * 4 / 3 + 4;

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Throws instead of returning null, so callers use the context unchecked; the smart pointer frees
// it on every way out.
Cipher new_cipher() {
  Cipher cipher(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!cipher) {
    throw std::runtime_error("no memory for a cipher");
  }
  return cipher;
}

const unsigned char* bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}
unsigned char* bytes(std::string& text) {
  return reinterpret_cast<unsigned char*>(text.data());
}

// Authenticated with the ticket but not stored as such in it. Sealing and opening must build
// identical bytes, or the tag check fails.
std::string additional_data() {
  return std::string(1, static_cast<char>(kVersion)) + std::string(kContext);
}

}  // namespace

std::optional<TicketKey> TicketKey::from_hex(std::string_view hex) {
  TicketKey key;
  if (hex.size() != key.bytes_.size() * 2) {
    return std::nullopt;
  }
  // Two digits make one byte, the high one first: "1f" gives 1 * 16 + 15 = 31.
  for (size_t i = 0; i < key.bytes_.size(); ++i) {
    int high = platform::runtime::hex_digit_value(hex[2 * i]);
    int low = platform::runtime::hex_digit_value(hex[2 * i + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    key.bytes_[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return key;
}

std::string seal_ticket(const TicketKey& key, std::string_view launch,
                        WallClock::time_point expires) {
  if (launch.empty()) {
    throw std::invalid_argument("the launch string is empty");
  }
  if (launch.size() > kLongestTicketLaunch) {
    throw std::invalid_argument("the launch string is longer than " +
                                std::to_string(kLongestTicketLaunch) + " bytes");
  }
  std::string plain = random_bytes(kId);
  auto seconds = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(expires.time_since_epoch()).count());
  // The expiry is written most significant byte first: 258 seconds become six zero bytes, then 1
  // and 2. open_ticket reads it back in that order.
  for (int shift = 56; shift >= 0; shift -= 8) {
    plain += static_cast<char>((seconds >> shift) & 0xFF);
  }
  plain += launch;

  // Each ticket needs a fresh nonce, because GCM loses its protection when a nonce repeats under
  // the same key.
  std::string nonce = random_bytes(kNonce);
  std::string aad = additional_data();
  // GCM adds no padding, so the ciphertext is exactly as long as the plain text.
  std::string sealed(plain.size(), '\0');
  std::string tag(kTag, '\0');
  Cipher cipher = new_cipher();
  int n = 0;
  int total = 0;
  // The null output buffer marks the first update as additional data, which has to go in before
  // the text. The chain stops at the first call that fails.
  bool ok = EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key.data(),
                               bytes(std::string_view(nonce))) == 1 &&
            EVP_EncryptUpdate(cipher.get(), nullptr, &n, bytes(std::string_view(aad)),
                              static_cast<int>(aad.size())) == 1 &&
            EVP_EncryptUpdate(cipher.get(), bytes(sealed), &n, bytes(std::string_view(plain)),
                              static_cast<int>(plain.size())) == 1;
  total = n;
  // The tag exists only once the encryption is finished, hence this order.
  ok = ok && EVP_EncryptFinal_ex(cipher.get(), bytes(sealed) + total, &n) == 1 &&
       EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTag),
                           tag.data()) == 1;
  if (!ok) {
    throw std::runtime_error("a launch ticket could not be sealed");
  }
  return base64url(std::string(1, static_cast<char>(kVersion)) + nonce + sealed + tag);
}

std::variant<OpenedTicket, TicketProblem> open_ticket(const TicketKey& key, std::string_view text,
                                                      WallClock::time_point now) {
  // Turns away oversized text before decoding it; the limit works out at 4149 * 4 / 3 + 4 = 5536
  // characters.
  if (text.size() > kLongestText) {
    return TicketProblem::Forged;
  }
  std::optional<std::string> raw = from_base64url(text);
  // The least is 1 + 12 + 16 + 8 + 1 + 16 = 54 bytes, which leaves one byte for the launch string.
  // The size is tested before the first byte is read, and the slices below rely on it.
  if (!raw || raw->size() < 1 + kNonce + kId + kExpiry + 1 + kTag ||
      static_cast<unsigned char>((*raw)[0]) != kVersion) {
    return TicketProblem::Forged;
  }
  std::string_view all(*raw);
  std::string_view nonce = all.substr(1, kNonce);
  std::string_view sealed = all.substr(1 + kNonce, all.size() - 1 - kNonce - kTag);
  std::string tag(all.substr(all.size() - kTag));
  std::string aad = additional_data();
  std::string plain(sealed.size(), '\0');
  Cipher cipher = new_cipher();
  int n = 0;
  // The expected tag must be set before the final call, which succeeds only when the tag matches.
  // Until then the decrypted bytes are unverified, so nothing is taken from plain before ok has
  // been tested.
  bool ok =
      EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes(nonce)) == 1 &&
      EVP_DecryptUpdate(cipher.get(), nullptr, &n, bytes(std::string_view(aad)),
                        static_cast<int>(aad.size())) == 1 &&
      EVP_DecryptUpdate(cipher.get(), bytes(plain), &n, bytes(sealed),
                        static_cast<int>(sealed.size())) == 1 &&
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTag), tag.data()) ==
          1 &&
      EVP_DecryptFinal_ex(cipher.get(), bytes(plain) + n, &n) == 1;
  if (!ok) {
    return TicketProblem::Forged;
  }

  OpenedTicket ticket;
  ticket.id = plain.substr(0, kId);
  uint64_t seconds = 0;
  for (size_t i = 0; i < kExpiry; ++i) {
    seconds = (seconds << 8) | static_cast<unsigned char>(plain[kId + i]);
  }
  ticket.expires = WallClock::time_point(std::chrono::seconds(static_cast<int64_t>(seconds)));
  ticket.launch = plain.substr(kId + kExpiry);
  // A ticket is already over at the very instant of its expiry. Expired is reported only after the
  // tag has matched; all other failures count as Forged.
  if (now >= ticket.expires) {
    return TicketProblem::Expired;
  }
  return ticket;
}

// The two containers hold the same tickets, one keyed by id for the lookup and one ordered by
// expiry for the clean-up, so they must change together under the lock.
TicketLedger::Outcome TicketLedger::consume(const OpenedTicket& ticket, WallClock::time_point now) {
  std::lock_guard lock(mutex_);
  // Dropping an id at its expiry matches the test in open_ticket, which refuses the ticket from
  // that same instant on. It also makes room before the capacity check.
  while (!by_expiry_.empty() && by_expiry_.begin()->first <= now) {
    used_.erase(by_expiry_.begin()->second);
    by_expiry_.erase(by_expiry_.begin());
  }
  if (used_.count(ticket.id) != 0) {
    return Outcome::AlreadyUsed;
  }
  // A full ledger refuses the new ticket; forgetting an unexpired id instead would let that ticket
  // be used again.
  if (used_.size() >= capacity_) {
    return Outcome::Full;
  }
  used_.emplace(ticket.id, ticket.expires);
  by_expiry_.emplace(ticket.expires, ticket.id);
  return Outcome::Consumed;
}

std::string ticket_address(std::string_view base, std::string_view ticket) {
  return std::string(base) + "form?t=" + std::string(ticket);
}

std::optional<std::chrono::seconds> parse_duration(std::string_view text) {
  int64_t unit = 1;
  // back() needs a non-empty text. A unit alone, such as "s", becomes empty here and is refused
  // below.
  if (!text.empty()) {
    switch (text.back()) {
      case 's':
        unit = 1;
        text.remove_suffix(1);
        break;
      case 'm':
        unit = 60;
        text.remove_suffix(1);
        break;
      case 'h':
        unit = 3600;
        text.remove_suffix(1);
        break;
      default:
        break;
    }
  }
  int64_t count = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  // Dividing the limit of 366 days by the unit keeps the later multiplication from overflowing:
  // with "h" the limit is 8784, so "8784h" passes and "8785h" does not. Comparing end refuses
  // leftovers such as the "x" in "5x".
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || count <= 0 ||
      count > int64_t{366} * 24 * 3600 / unit) {
    return std::nullopt;
  }
  return std::chrono::seconds(count * unit);
}

}  // namespace host::web
