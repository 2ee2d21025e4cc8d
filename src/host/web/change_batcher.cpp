#include "host/web/change_batcher.h"

#include <cstdlib>

namespace host::web {

namespace {

constexpr std::string_view kPrefix = "{\"type\":\"batch\",\"batch\":";
constexpr std::string_view kChanges = ",\"changes\":[";
constexpr size_t kEnvelope = kPrefix.size() + kChanges.size() + 24;

}  // namespace

std::optional<std::string> ChangeBatcher::add(const platform::forms::Change& change) {
  // Message boxes travel as their own message, in order, when the host shows them.
  if (change.kind == platform::forms::Change::Kind::MessageBox) return std::nullopt;
  std::string text = platform::forms::to_json(change).dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::optional<std::string> closed;
  if (count_ > 0 && kEnvelope + changes_.size() + 1 + text.size() > limit_) {
    closed = close_batch();
  }
  if (count_ > 0) changes_ += ',';
  changes_ += text;
  ++count_;
  return closed;
}

std::optional<std::string> ChangeBatcher::flush() {
  if (count_ == 0) return std::nullopt;
  return close_batch();
}

std::string ChangeBatcher::close_batch() {
  std::string batch;
  batch.reserve(kEnvelope + changes_.size());
  batch += kPrefix;
  batch += std::to_string(next_batch_++);
  batch += kChanges;
  batch += changes_;
  batch += "]}";
  changes_.clear();
  count_ = 0;
  return batch;
}

int64_t batch_number_of(const std::string& batch) {
  if (batch.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
  return std::strtoll(batch.c_str() + kPrefix.size(), nullptr, 10);
}

}  // namespace host::web
