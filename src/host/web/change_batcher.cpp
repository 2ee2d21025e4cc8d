#include "host/web/change_batcher.h"

#include "host/web/protocol/change_writer.h"

namespace host::web {

namespace {

using platform::forms::Change;

bool in_class(const Change& create, platform::forms::Property p) {
  for (const platform::forms::PropertySetting& s : platform::forms::class_properties(create.cls)) {
    if (s.property == p) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<Batch> ChangeBatcher::add(const Change& change) {
  // Message boxes travel as their own message, in order, when the host shows them.
  if (change.kind == Change::Kind::MessageBox) {
    return std::nullopt;
  }
  if (change.kind == Change::Kind::Set && fold_set(change)) {
    return std::nullopt;
  }
  if (change.kind == Change::Kind::Reparent && fold_reparent(change)) {
    return std::nullopt;
  }
  int container = change.container.value_or(0);
  if (change.kind == Change::Kind::ZOrder && !change.whole_order && change.position == 0) {
    auto last = last_stacking_.find(container);
    if (last != last_stacking_.end() && last->second.second == change.id) {
      return std::nullopt;
    }
  }

  size_t bytes = change_record_bound(change);
  std::optional<Batch> closed;
  if (count_ > 0 && kBatchEnvelopeBound + bytes_ + 1 + bytes > limit_) {
    closed = close_batch(true);
  }

  size_t index = entries_.size();
  switch (change.kind) {
    case Change::Kind::ZOrder: {
      std::vector<size_t>& earlier = stacking_[container];
      if (change.whole_order) {
        for (size_t e : earlier) {
          drop(e);
        }
        earlier.clear();
        note_stacking(container, change.order.empty() ? 0 : change.order.back());
      } else {
        std::pair<int, int> key{container, change.id};
        if (auto it = moved_.find(key); it != moved_.end()) {
          drop(it->second);
        }
        moved_[key] = index;
        int front = last_stacking_.count(container) ? last_stacking_[container].second : 0;
        if (change.position == 0) {
          front = change.id;
        } else if (front == change.id) {
          front = 0;
        }
        note_stacking(container, front);
      }
      earlier.push_back(index);
      break;
    }
    case Change::Kind::Create:
      created_[change.id] = index;
      note_stacking(container, change.id);
      break;
    case Change::Kind::Set:
      set_[{change.id, change.prop}] = index;
      break;
    case Change::Kind::Reparent:
    case Change::Kind::Destroy:
      // Wherever the control was in front, what is in front now is not known.
      for (auto& [box, last] : last_stacking_) {
        if (last.second == change.id) {
          last.second = 0;
        }
      }
      if (change.kind == Change::Kind::Reparent) {
        note_stacking(container, 0);
      }
      break;
    default:
      break;
  }
  append(change, bytes);
  return closed;
}

// The entry about to be appended changes the container's stacking; front is the control then
// in front of it, 0 when not known.
void ChangeBatcher::note_stacking(int container, int front) {
  last_stacking_[container] = {entries_.size(), front};
}

bool ChangeBatcher::grow(Entry& entry, size_t old_bound, size_t new_bound) {
  if (new_bound > old_bound && kBatchEnvelopeBound + bytes_ + (new_bound - old_bound) > limit_) {
    return false;
  }
  entry.bytes = entry.bytes - old_bound + new_bound;
  bytes_ = bytes_ - old_bound + new_bound;
  return true;
}

// Writes a property into the control's creation or its earlier setting in this batch; false
// when neither is in it or the batch would pass its limit.
bool ChangeBatcher::fold_set(const Change& change) {
  size_t bound = property_value_bound(change.value);
  if (auto it = created_.find(change.id); it != created_.end()) {
    Entry& create = entries_[it->second];
    if (!create.dropped && in_class(create.change, change.prop)) {
      const platform::forms::PropertyValue* old = create.change.props.find(change.prop);
      size_t old_bound = old != nullptr ? property_value_bound(*old) + 1 : 0;
      if (!grow(create, old_bound, bound + 1)) {
        return false;
      }
      create.change.props.set(change.prop, change.value);
      return true;
    }
  }
  if (auto it = set_.find({change.id, change.prop}); it != set_.end()) {
    Entry& set = entries_[it->second];
    if (!grow(set, property_value_bound(set.change.value), bound)) {
      return false;
    }
    set.change.value = change.value;
    return true;
  }
  return false;
}

// A control created in this batch and moved into another container before anything else
// changed the stacking of either is created in the new container instead: it lies in front
// there, as the move would have put it.
bool ChangeBatcher::fold_reparent(const Change& change) {
  auto it = created_.find(change.id);
  if (it == created_.end()) {
    return false;
  }
  size_t created_at = it->second;
  Entry& create = entries_[created_at];
  if (create.dropped) {
    return false;
  }
  int from = create.change.container.value_or(0);
  int to = change.container.value_or(0);
  auto left = last_stacking_.find(from);
  if (left == last_stacking_.end() || left->second.first != created_at) {
    return false;
  }
  if (auto into = last_stacking_.find(to);
      into != last_stacking_.end() && into->second.first >= created_at) {
    return false;
  }
  create.change.container = change.container;
  left->second.second = 0;
  last_stacking_[to] = {created_at, change.id};
  return true;
}

void ChangeBatcher::append(const Change& change, size_t bytes) {
  entries_.push_back({change, bytes, false});
  bytes_ += bytes + 1;
  ++count_;
}

void ChangeBatcher::drop(size_t index) {
  Entry& entry = entries_[index];
  if (entry.dropped) {
    return;
  }
  entry.dropped = true;
  bytes_ -= entry.bytes + 1;
  --count_;
}

std::optional<Batch> ChangeBatcher::flush() {
  if (count_ == 0) {
    return std::nullopt;
  }
  return close_batch(false);
}

Batch ChangeBatcher::close_batch(bool more) {
  Batch batch;
  batch.number = next_batch_++;
  batch.text.reserve(kBatchEnvelopeBound + bytes_);
  begin_batch(batch.number, batch.text);
  bool first = true;
  for (const Entry& entry : entries_) {
    if (entry.dropped) {
      continue;
    }
    if (!first) {
      batch.text += ',';
    }
    first = false;
    write_change_record(entry.change, batch.text);
  }
  end_batch(more, batch.text);
  // Nothing of a batch is kept once it is written: a document between calls holds no buffer.
  // (Assigning {} would keep the capacity: it picks the initializer-list assignment.)
  std::vector<Entry>().swap(entries_);
  created_.clear();
  set_.clear();
  stacking_.clear();
  moved_.clear();
  last_stacking_.clear();
  bytes_ = 0;
  count_ = 0;
  return batch;
}

}  // namespace host::web
