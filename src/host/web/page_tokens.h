#pragma once
// Page tokens: each document page that passed the access check gets an unguessable token,
// written into the page, which its WebSocket must show on hello. A token is bound to the page
// address it was issued for and lives as long as its page: while a socket uses it, and for a
// while after the last one closed (a page that comes back, or opens a new document).

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace host::web {

// What the page was let in as.
struct PageGrant {
  std::string page_target;      // the request target of the page ("/form?p=...")
  std::string document_target;  // what the document is given (a ticket's launch string resolved)
  std::string user;             // the user the proxy named; empty when none
  bool from_ticket = false;
};

// Does the page address a hello quotes (what the browser shows) name the page a token was
// issued for? The origin and anything in front of the target's "/form" (a base path a proxy
// takes off) are passed over, and so is a fragment; the browser's path-only escapes
// (%60 %7B %7D %7C %5E) count as the characters they stand for.
bool page_address_matches(std::string_view hello_address, std::string_view page_target);

// The address the document gets for a hello that matched grant: the page's own address, or,
// after a ticket, that address with the ticket's launch string in place of the ticket (and
// without a fragment, so that nothing of the page's is added to the launch string).
std::string document_address(std::string_view hello_address, const PageGrant& grant);

class PageTokens {
 public:
  using Clock = std::chrono::steady_clock;

  // keep: how long a token lasts once no socket uses it (or from its issue until the first).
  PageTokens(std::chrono::seconds keep, size_t capacity = 100'000)
      : keep_(keep), capacity_(capacity) {}

  std::string issue(PageGrant grant, Clock::time_point now = Clock::now());
  // The grant when token is known, alive and was issued for the page at hello_address; the
  // token then counts one more socket until release().
  std::optional<PageGrant> redeem(std::string_view token, std::string_view hello_address,
                                  Clock::time_point now = Clock::now());
  void release(std::string_view token, Clock::time_point now = Clock::now());
  // Forgets the tokens past their keeping time now, rather than when the store has doubled.
  void sweep(Clock::time_point now = Clock::now());

  size_t size();

 private:
  struct Entry {
    PageGrant grant;
    int sockets = 0;
    Clock::time_point idle_since;
  };
  void forget_stale(Clock::time_point now);

  std::chrono::seconds keep_;
  size_t capacity_;
  // The store is swept of tokens past their keeping time whenever it has doubled since the last
  // sweep, so a busy host holds about the tokens of its keeping time, not up to the capacity.
  size_t sweep_at_ = kFirstSweep;
  static constexpr size_t kFirstSweep = 1024;
  std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace host::web
