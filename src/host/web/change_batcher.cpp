#include "host/web/change_batcher.h"

#include <cstdlib>

namespace host::web {

namespace {

using nlohmann::json;
using platform::forms::Change;

constexpr std::string_view kPrefix = "{\"type\":\"batch\",\"batch\":";
constexpr std::string_view kChanges = ",\"changes\":[";
constexpr size_t kEnvelope = kPrefix.size() + kChanges.size() + 24;

std::string serialise(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::optional<std::string> ChangeBatcher::add(const Change& change) {
  // Message boxes travel as their own message, in order, when the host shows them.
  if (change.kind == Change::Kind::MessageBox) return std::nullopt;
  if (change.kind == Change::Kind::Set && fold(change, change.value)) return std::nullopt;

  json j = platform::forms::to_json(change);
  size_t bytes = serialise(j).size();
  std::optional<std::string> closed;
  if (count_ > 0 && kEnvelope + bytes_ + 1 + bytes > limit_) closed = close_batch();

  if (change.kind == Change::Kind::ZOrder) {
    int container = change.container.value_or(0);
    std::vector<size_t>& earlier = stacking_[container];
    if (change.value.is_array()) {
      for (size_t index : earlier) drop(index);
      earlier.clear();
    } else {
      std::pair<int, int> key{container, change.value.value("id", 0)};
      if (auto it = moved_.find(key); it != moved_.end()) drop(it->second);
      moved_[key] = entries_.size();
    }
    earlier.push_back(entries_.size());
  } else if (change.kind == Change::Kind::Create) {
    created_[change.id] = entries_.size();
  } else if (change.kind == Change::Kind::Set) {
    set_[{change.id, change.prop}] = entries_.size();
  }
  append(std::move(j), bytes);
  return closed;
}

// Writes a property into the control's creation or its earlier setting in this batch; false
// when neither is in it. The batch may grow by the property's size at most.
bool ChangeBatcher::fold(const Change& change, const json& value) {
  size_t growth = change.prop.size() + serialise(value).size() + 4;
  if (kEnvelope + bytes_ + growth > limit_) return false;
  if (auto it = created_.find(change.id); it != created_.end()) {
    Entry& create = entries_[it->second];
    create.change["props"][change.prop] = value;
    create.bytes += growth;
    bytes_ += growth;
    return true;
  }
  if (auto it = set_.find({change.id, change.prop}); it != set_.end()) {
    Entry& set = entries_[it->second];
    set.change["value"] = value;
    set.bytes += growth;
    bytes_ += growth;
    return true;
  }
  return false;
}

void ChangeBatcher::append(json change, size_t bytes) {
  entries_.push_back({std::move(change), bytes, false});
  bytes_ += bytes + 1;
  ++count_;
}

void ChangeBatcher::drop(size_t index) {
  Entry& entry = entries_[index];
  if (entry.dropped) return;
  entry.dropped = true;
  bytes_ -= entry.bytes + 1;
  --count_;
}

std::optional<std::string> ChangeBatcher::flush() {
  if (count_ == 0) return std::nullopt;
  return close_batch();
}

std::string ChangeBatcher::close_batch() {
  std::string batch;
  batch.reserve(kEnvelope + bytes_);
  batch += kPrefix;
  batch += std::to_string(next_batch_++);
  batch += kChanges;
  bool first = true;
  for (const Entry& entry : entries_) {
    if (entry.dropped) continue;
    if (!first) batch += ',';
    first = false;
    batch += serialise(entry.change);
  }
  batch += "]}";
  entries_.clear();
  created_.clear();
  set_.clear();
  stacking_.clear();
  moved_.clear();
  bytes_ = 0;
  count_ = 0;
  return batch;
}

int64_t batch_number_of(const std::string& batch) {
  if (batch.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
  return std::strtoll(batch.c_str() + kPrefix.size(), nullptr, 10);
}

}  // namespace host::web
