/*
 * Keeps the store of page tokens and decides whether the address a page quotes belongs to the
 * token it shows. A grant goes in under a random token, redeem() checks its age and address and
 * counts a socket in, and release() counts it out. Addresses are compared by reducing both to a
 * key that starts at the route. One mutex guards the entries and the sweep threshold, and an entry
 * with a socket is neither swept nor evicted.
 */
#include "host/web/page_tokens.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/web/crypto_primitives.h"

namespace host::web {

namespace {

constexpr size_t kTokenBytes = 32;

// Where the document route ("/form", "/form?...", "/form/...", "/form%3F...") starts in the path
// of address, passing over a base that merely begins the same ("/forms/form").
size_t form_route_at(std::string_view address) {
  std::string_view path = address.substr(0, address.find_first_of("?#"));
  constexpr std::string_view kForm = "/form";
  for (size_t at = path.find(kForm); at != std::string_view::npos; at = path.find(kForm, at + 1)) {
    size_t next = at + kForm.size();
    // For "/forms/form" the match at 0 is followed by 's' and skipped; the one at 6 ends the path
    // and is returned.
    if (next == path.size() || path[next] == '/' || path[next] == '%') {
      return at;
    }
  }
  return std::string_view::npos;
}

// From "/form" on, without a fragment, the path-only escapes undone.
std::optional<std::string> page_key(std::string_view address) {
  address = address.substr(0, address.find('#'));
  size_t query = address.find('?');
  size_t form = form_route_at(address);
  if (form == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view path =
      address.substr(form, query == std::string_view::npos ? query : query - form);
  std::string_view rest = query == std::string_view::npos ? "" : address.substr(query);
  static constexpr std::array<std::pair<std::string_view, char>, 5> kEscapes = {
      {{"%60", '`'}, {"%7B", '{'}, {"%7D", '}'}, {"%7C", '|'}, {"%5E", '^'}}};
  std::string key;
  for (size_t i = 0; i < path.size(); ++i) {
    bool undone = false;
    for (const auto& [escape, c] : kEscapes) {
      if (path.substr(i, 3) == escape) {
        key += c;
        i += 2;
        undone = true;
        break;
      }
    }
    if (!undone) {
      key += path[i];
    }
  }
  // The query is compared as it came: "/form%7Bx?p=%7B" gives the key "/form{x?p=%7B".
  key += rest;
  return key;
}

}  // namespace

bool page_address_matches(std::string_view hello_address, std::string_view page_target) {
  if (page_target.substr(0, 1) != "/") {
    return false;
  }
  std::optional<std::string> hello = page_key(hello_address);
  std::optional<std::string> target = page_key(page_target);
  if (!hello || !target || *hello != *target) {
    return false;
  }
  // What lies in front of "/form" is the origin and the base: no launch string may hide there.
  std::string_view front = hello_address.substr(0, form_route_at(hello_address));
  for (std::string_view marker : {"%3F", "%3f"}) {
    if (front.find(marker) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

std::string document_address(std::string_view hello_address, const PageGrant& grant) {
  // A page without a ticket matched its grant: its address, as the browser shows it, is the
  // document's.
  if (!grant.from_ticket) {
    return std::string(hello_address);
  }
  std::string_view front = hello_address.substr(0, hello_address.find('#'));
  return std::string(front.substr(0, form_route_at(front))) + grant.document_target;
}

std::string PageTokens::issue(PageGrant grant, Clock::time_point now) {
  std::string token = base64url(random_bytes(kTokenBytes));
  std::lock_guard lock(mutex_);
  // A sweep walks the whole map, so it waits for the threshold: if 3000 entries survive, the next
  // comes at 6000, or at capacity if that is lower.
  if (entries_.size() >= capacity_ || entries_.size() >= sweep_at_) {
    forget_stale(now);
    sweep_at_ = std::max(kFirstSweep, 2 * entries_.size());
  }
  if (entries_.size() >= capacity_) {
    // Still full of live pages: the page unused longest gives way.
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      // Only an entry without a socket can give way; if every page is connected, nothing is erased
      // and the store grows past its capacity.
      if (it->second.sockets == 0 &&
          (oldest == entries_.end() || it->second.idle_since < oldest->second.idle_since)) {
        oldest = it;
      }
    }
    if (oldest != entries_.end()) {
      entries_.erase(oldest);
    }
  }
  entries_.emplace(token, Entry{std::move(grant), 0, now});
  return token;
}

std::optional<PageGrant> PageTokens::redeem(std::string_view token, std::string_view hello_address,
                                            Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(token);
  if (it == entries_.end()) {
    return std::nullopt;
  }
  Entry& entry = it->second;
  // A token in use does not age, whatever its idle_since says; one idle for exactly keep_ still
  // passes.
  if (entry.sockets == 0 && now - entry.idle_since > keep_) {
    entries_.erase(it);
    return std::nullopt;
  }
  // A wrong address leaves the entry and its count alone, so the right page can still redeem the
  // token.
  if (!page_address_matches(hello_address, entry.grant.page_target)) {
    return std::nullopt;
  }
  // Each successful redeem needs one release(), or the entry counts as in use for good.
  ++entry.sockets;
  return entry.grant;
}

void PageTokens::release(std::string_view token, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(token);
  if (it == entries_.end() || it->second.sockets == 0) {
    return;
  }
  // With two sockets the first release leaves idle_since alone; the keeping time starts at the
  // last.
  if (--it->second.sockets == 0) {
    it->second.idle_since = now;
  }
}

void PageTokens::sweep(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  forget_stale(now);
  sweep_at_ = std::max(kFirstSweep, 2 * entries_.size());
}

size_t PageTokens::size() {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

// Expects mutex_ to be held: its callers lock it first, and a std::mutex must not be locked twice
// by one thread.
void PageTokens::forget_stale(Clock::time_point now) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.sockets == 0 && now - it->second.idle_since > keep_) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace host::web
