/*
 * Keeps a flat list of controls in step with a stream of changes and answers lookups, listings and
 * replays from it. The changes come in through apply(), which finds a control by id and then edits
 * its entry or its links. Stacking lives in the nodes themselves as a doubly linked list of ids
 * per container, with the ends in stacking_. Id 0 therefore means both "no sibling" and "the
 * document". Node pointers and references hold only until nodes_ grows or is compacted, which is
 * why adding and unloading have a fixed place in each sequence.
 */
#include "host/shared/control_tree.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "host/shared/property_json.h"

namespace host::shared {

using platform::forms::Change;

std::string ControlEntry::display_name() const {
  return platform::forms::display_name(name(), index);
}

bool ControlEntry::visible() const {
  // A control with no Visible setting, or one of another type, counts as hidden.
  std::optional<bool> v = get<bool>(platform::forms::Property::Visible);
  return v.value_or(false);
}

ControlTree::Node* ControlTree::node(int id) {
  return const_cast<Node*>(std::as_const(*this).node(id));
}

const ControlTree::Node* ControlTree::node(int id) const {
  if (ids_rise_) {
    // Unloaded nodes keep their ids, so the list is still sorted with them in it; the match has to
    // be checked for the mark as well.
    auto it = std::lower_bound(nodes_.begin(), nodes_.end(), id,
                               [](const Node& n, int wanted) { return n.entry.id < wanted; });
    return it != nodes_.end() && it->entry.id == id && !it->unloaded ? &*it : nullptr;
  }
  // An id that came again may stand here twice, once unloaded and once live, so the scan passes
  // over marked nodes instead of stopping at the first match.
  for (const Node& n : nodes_) {
    if (n.entry.id == id && !n.unloaded) {
      return &n;
    }
  }
  return nullptr;
}

ControlTree::Node& ControlTree::at(int id) {
  return const_cast<Node&>(std::as_const(*this).at(id));
}

const ControlTree::Node& ControlTree::at(int id) const {
  const Node* n = node(id);
  if (n == nullptr) {
    // Reached when a link names a control that is not live, so a control has to leave its list
    // before it is unloaded.
    throw std::out_of_range("control tree: a stacking list names a control that is gone");
  }
  return *n;
}

void ControlTree::add(Node node) {
  // An equal id counts as a break too, since halving could land on the unloaded node of the same
  // id.
  if (!nodes_.empty() && node.entry.id <= nodes_.back().entry.id) {
    ids_rise_ = false;
  }
  // From empty, the capacity goes 8, 20 (8 + 4 + 8), 38 (20 + 10 + 8). Growing moves the nodes, so
  // node pointers taken before this call are dead after it.
  if (nodes_.size() == nodes_.capacity()) {
    // Half again rather than twice: the list is held for as long as the document is open.
    nodes_.reserve(nodes_.size() + nodes_.size() / 2 + 8);
  }
  nodes_.push_back(std::move(node));
}

void ControlTree::unload(Node& node) {
  node.unloaded = true;
  // Frees the packed block at once; only the bare node waits for compaction.
  node.entry.props = PackedProperties();
  // With 10 nodes the sixth unload compacts (12 > 10), the fifth does not. The erase moves or
  // removes nodes, so the reference passed in must not be used after this call.
  if (++unloaded_ * 2 > nodes_.size()) {
    std::erase_if(nodes_, [](const Node& n) { return n.unloaded; });
    unloaded_ = 0;
    // With 10 nodes left, the memory is given back only above a capacity of 36, so small lists
    // aren't reallocated for little gain.
    if (nodes_.capacity() > 2 * nodes_.size() + 16) {
      nodes_.shrink_to_fit();
    }
    // An id that came again may have gone with the unloaded ones.
    ids_rise_ = std::adjacent_find(nodes_.begin(), nodes_.end(), [](const Node& a, const Node& b) {
                  return a.entry.id >= b.entry.id;
                }) == nodes_.end();
  }
}

// The node must be in no list, as its old links are overwritten. Linking 1 and then 2 into an
// empty container gives back = 1, front = 2, with 2 in front of 1.
void ControlTree::link_front(Node& node, int container) {
  Stack& stack = stacking_[container];
  node.stacked = true;
  node.stacked_in = container;
  node.behind = stack.front;
  node.in_front = 0;
  if (stack.front != 0) {
    at(stack.front).in_front = node.entry.id;
  }
  stack.front = node.entry.id;
  if (stack.back == 0) {
    stack.back = node.entry.id;
  }
}

void ControlTree::link_back(Node& node, int container) {
  Stack& stack = stacking_[container];
  node.stacked = true;
  node.stacked_in = container;
  node.behind = 0;
  node.in_front = stack.back;
  if (stack.back != 0) {
    at(stack.back).behind = node.entry.id;
  }
  stack.back = node.entry.id;
  if (stack.front == 0) {
    stack.front = node.entry.id;
  }
}

void ControlTree::unlink(Node& node) {
  // Lets callers unlink without asking first, as Create does with a node it has just added.
  if (!node.stacked) {
    return;
  }
  // The list is the one noted when the node was linked, so entry.container may change before or
  // after this.
  Stack& stack = stacking_[node.stacked_in];
  // Taking 2 out of 1, 2, 3 (back to front) makes 3 the one in front of 1 and 1 the one behind 3.
  // At an end, the stack's own end moves instead; a lone node leaves both ends 0.
  if (node.behind != 0) {
    at(node.behind).in_front = node.in_front;
  } else {
    stack.back = node.in_front;
  }
  if (node.in_front != 0) {
    at(node.in_front).behind = node.behind;
  } else {
    stack.front = node.behind;
  }
  node.stacked = false;
  node.behind = node.in_front = 0;
}

void ControlTree::unstack_all(int container) {
  auto it = stacking_.find(container);
  if (it == stacking_.end()) {
    return;
  }
  for (int id = it->second.back; id != 0;) {
    Node& node = at(id);
    // The next id is read before the links are cleared, or the walk would stop after one node.
    id = node.in_front;
    node.stacked = false;
    node.behind = node.in_front = 0;
  }
  stacking_.erase(it);
}

template <typename Visit>
void ControlTree::for_each_stacked(int container, Visit visit) const {
  auto it = stacking_.find(container);
  if (it == stacking_.end()) {
    return;
  }
  for (int id = it->second.back; id != 0;) {
    const Node& node = at(id);
    id = node.in_front;
    visit(node.entry);
  }
}

void ControlTree::apply(const Change& change) {
  switch (change.kind) {
    case Change::Kind::Create: {
      Node* existing = node(change.id);
      if (existing == nullptr) {
        Node added;
        added.entry.id = change.id;
        add(std::move(added));
        // Taken from the list after add(), which may have moved every node.
        existing = &nodes_.back();
      }
      Node& node = *existing;
      // A Create for a live id reuses its node: it keeps its place in creation order and its own
      // children's stacking, but goes to the front of the container now named.
      unlink(node);
      ControlEntry& entry = node.entry;
      entry.id = change.id;
      entry.index = change.index;
      entry.cls = change.cls;
      entry.container = change.container;
      entry.props = PackedProperties(change.name, change.props);
      link_front(node, change.container.value_or(0));
      break;
    }
    case Change::Kind::Set:
      if (Node* n = node(change.id)) {
        n->entry.props.set(change.prop, change.value);
      }
      break;
    case Change::Kind::Reparent:
      if (Node* n = node(change.id)) {
        unlink(*n);
        n->entry.container = change.container;
        link_front(*n, change.container.value_or(0));
      }
      break;
    case Change::Kind::ZOrder: {
      int container = change.container.value_or(0);
      if (change.whole_order) {
        // The listed controls, back to front, are the container's stacking from now on.
        unstack_all(container);
        for (int id : change.order) {
          // Each one goes in front of those before it, so 3, 5, 4 leaves 4 in front. Ids that
          // aren't live are passed over, and one listed twice ends at its last place.
          if (Node* n = node(id)) {
            unlink(*n);
            link_front(*n, container);
          }
        }
      } else if (Node* n = node(change.id); n && n->stacked && n->stacked_in == container) {
        // A control already at the end it goes to stays where it is (a move to the front
        // follows every reparenting).
        int end = change.position == 1 ? n->behind : n->in_front;
        if (end == 0) {
          break;
        }
        unlink(*n);
        // Position 1 sends the control to the back, any other value to the front.
        if (change.position == 1) {
          link_back(*n, container);
        } else {
          link_front(*n, container);
        }
      }
      break;
    }
    case Change::Kind::Destroy:
      if (Node* n = node(change.id)) {
        // Both stacking steps come before unload(), which may compact the list and leave n
        // dangling. The children stay live but belong to no stacking until a Reparent, Create or
        // whole order places them.
        unlink(*n);
        unstack_all(change.id);
        unload(*n);
      }
      break;
    case Change::Kind::Refresh:
    case Change::Kind::MessageBox:
      break;
  }
}

std::vector<const ControlEntry*> ControlTree::controls() const {
  std::vector<const ControlEntry*> out;
  out.reserve(nodes_.size() - unloaded_);
  for (const Node& n : nodes_) {
    if (!n.unloaded) {
      out.push_back(&n.entry);
    }
  }
  return out;
}

const ControlEntry* ControlTree::find(int id) const {
  const Node* n = node(id);
  return n == nullptr ? nullptr : &n->entry;
}

const ControlEntry* ControlTree::find(const std::string& display_name) const {
  for (const Node& n : nodes_) {
    // If two live controls share a display name, the one created first is found.
    if (!n.unloaded && n.entry.display_name() == display_name) {
      return &n.entry;
    }
  }
  return nullptr;
}

std::vector<int> ControlTree::stacking_of(std::optional<int> container) const {
  std::vector<int> out;
  for_each_stacked(container.value_or(0),
                   [&](const ControlEntry& entry) { out.push_back(entry.id); });
  return out;
}

void ControlTree::add_creates(int container, std::vector<Change>& out) const {
  for_each_stacked(container, [&](const ControlEntry& entry) {
    Change& c = out.emplace_back();
    c.kind = Change::Kind::Create;
    c.id = entry.id;
    c.name = std::string(entry.name());
    c.index = entry.index;
    c.cls = entry.cls;
    c.container = entry.container;
    c.props = entry.props.unpack();
    // The recursion appends to out, which can move its elements, so c is complete by now and not
    // touched afterwards.
    add_creates(entry.id, out);
  });
}

std::vector<Change> ControlTree::as_creates() const {
  std::vector<Change> out;
  out.reserve(nodes_.size() - unloaded_);
  // Starting from the document's list, this reaches only stacked controls; children of a destroyed
  // container are left out until they are placed again.
  add_creates(0, out);
  return out;
}

nlohmann::json ControlTree::to_json() const {
  nlohmann::json out = nlohmann::json::array();
  for (const ControlEntry* entry : controls()) {
    nlohmann::json container = nullptr;
    if (entry->container) {
      const ControlEntry* box = find(*entry->container);
      // A container that is no longer live is written as its bare id.
      container = box ? nlohmann::json(box->display_name()) : nlohmann::json(*entry->container);
    }
    out.push_back({{"name", std::string(entry->name())},
                   {"index", entry->index ? nlohmann::json(*entry->index) : nlohmann::json()},
                   {"class", platform::forms::class_name(entry->cls)},
                   {"container", container},
                   {"props", properties_json(entry->props.unpack())}});
  }
  return out;
}

}  // namespace host::shared
