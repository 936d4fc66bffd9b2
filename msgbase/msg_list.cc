// The message list: node storage, linking, tags and the number map.
#include "msgbase/msg_list.h"

#include <algorithm>

namespace tessel {
namespace {

// From this many nodes on the slow reading sorts by counting.
constexpr std::size_t kCountingSortFrom = 4096;

}  // namespace

NodeId MsgList::Store(MsgNode node) {
  node.next = kNoNode;
  node.prev = kNoNode;
  node.tag = node.tag != 0 ? 1 : 0;
  tagged_ += node.tag;
  const auto id = static_cast<NodeId>(nodes_.size());
  nodes_.push_back(node);
  same_next_.push_back(kNoNode);
  same_prev_.push_back(kNoNode);
  if (chains_.empty()) {
    chains_.resize(65536);
  }
  NumberChain& chain = chains_[Slot(node.msgnum)];
  if (chain.tail == kNoNode) {
    chain.head = id;
  } else {
    same_next_[static_cast<std::size_t>(chain.tail)] = id;
    same_prev_[static_cast<std::size_t>(id)] = chain.tail;
  }
  chain.tail = id;
  highest_recno_ = std::max<std::int64_t>(highest_recno_, node.recno);
  return id;
}

void MsgList::UnlinkNumber(NodeId id) {
  NumberChain& chain = chains_[Slot((*this)[id].msgnum)];
  const auto at = static_cast<std::size_t>(id);
  const NodeId before = same_prev_[at];
  const NodeId after = same_next_[at];
  if (before == kNoNode) {
    chain.head = after;
  } else {
    same_next_[static_cast<std::size_t>(before)] = after;
  }
  if (after == kNoNode) {
    chain.tail = before;
  } else {
    same_prev_[static_cast<std::size_t>(after)] = before;
  }
  same_next_[at] = kNoNode;
  same_prev_[at] = kNoNode;
}

void MsgList::LinkNumber(NodeId id) {
  // Linked in storage order, so lookups see nodes in the order stored. The
  // walk goes from the tail: a node joins a number's chain mostly behind
  // the nodes already there.
  NumberChain& chain = chains_[Slot((*this)[id].msgnum)];
  NodeId after = kNoNode;
  NodeId at = chain.tail;
  while (at != kNoNode && at > id) {
    after = at;
    at = same_prev_[static_cast<std::size_t>(at)];
  }
  const NodeId before = at;
  same_prev_[static_cast<std::size_t>(id)] = before;
  same_next_[static_cast<std::size_t>(id)] = after;
  if (before == kNoNode) {
    chain.head = id;
  } else {
    same_next_[static_cast<std::size_t>(before)] = id;
  }
  if (after == kNoNode) {
    chain.tail = id;
  } else {
    same_prev_[static_cast<std::size_t>(after)] = id;
  }
}

NodeId MsgList::Append(MsgNode node) {
  const NodeId id = Store(node);
  LinkBefore(id, kNoNode);
  return id;
}

void MsgList::LinkBefore(NodeId id, NodeId before) {
  MsgNode& n = Node(id);
  if (before == kNoNode) {  // behind last
    n.prev = last_;
    n.next = kNoNode;
    if (last_ != kNoNode) {
      Node(last_).next = id;
    } else {
      first_ = id;
    }
    last_ = id;
    return;
  }
  MsgNode& b = Node(before);
  n.next = before;
  n.prev = b.prev;
  if (b.prev != kNoNode) {
    Node(b.prev).next = id;
  } else {
    first_ = id;
  }
  b.prev = id;
}

NodeId MsgList::SortedInsert(MsgNode node) {
  NodeId at = first_;
  while (at != kNoNode && (*this)[at].msgnum < node.msgnum) {
    at = (*this)[at].next;
  }
  const NodeId id = Store(node);
  LinkBefore(id, at);
  return id;
}

void MsgList::BuildInOrder(const std::vector<MsgNode>& nodes) {
  Clear();
  nodes_.reserve(nodes.size());
  same_next_.reserve(nodes.size());
  same_prev_.reserve(nodes.size());
  for (const MsgNode& n : nodes) {
    Append(n);
  }
}

void MsgList::BuildSorted(const std::vector<MsgNode>& nodes) {
  Clear();
  nodes_.reserve(nodes.size());
  same_next_.reserve(nodes.size());
  same_prev_.reserve(nodes.size());
  for (const MsgNode& n : nodes) {
    Store(n);
  }
  // The order a sorted insert of each node in turn gives: ascending numbers,
  // and among equal numbers the later node first (it is linked in before
  // the first node that is not smaller).
  std::vector<NodeId> order(nodes_.size());
  if (nodes_.size() < kCountingSortFrom) {
    // Few nodes: a comparison sort costs less than clearing the counters of
    // all 65536 numbers.
    for (std::size_t i = 0; i < order.size(); ++i) {
      order[i] = static_cast<NodeId>(i);
    }
    std::sort(order.begin(), order.end(), [&](NodeId a, NodeId b) {
      const std::int16_t na = (*this)[a].msgnum;
      const std::int16_t nb = (*this)[b].msgnum;
      return na < nb || (na == nb && a > b);
    });
  } else {
    // A counting sort over the 65536 possible numbers, placing the nodes
    // from the last to the first, gives the same in linear time.
    std::vector<std::uint32_t> start(65537, 0);
    for (const MsgNode& n : nodes_) {
      ++start[Slot(n.msgnum) + 1];
    }
    for (std::size_t i = 1; i < start.size(); ++i) {
      start[i] += start[i - 1];
    }
    for (std::size_t i = nodes_.size(); i-- > 0;) {
      order[start[Slot(nodes_[i].msgnum)]++] = static_cast<NodeId>(i);
    }
  }
  for (NodeId id : order) {
    LinkBefore(id, kNoNode);
  }
}

void MsgList::SetMsgnum(NodeId id, std::int16_t msgnum) {
  if ((*this)[id].msgnum == msgnum) {
    return;
  }
  UnlinkNumber(id);
  Node(id).msgnum = msgnum;
  LinkNumber(id);
}

void MsgList::SetTag(NodeId id, bool on) {
  MsgNode& node = Node(id);
  const std::uint8_t tag = on ? 1 : 0;
  tagged_ += tag - static_cast<std::int32_t>(node.tag != 0 ? 1 : 0);
  node.tag = tag;
}

NodeId MsgList::NearestTagged(NodeId from, bool forward) const {
  const auto step = [&](NodeId n) { return forward ? Next(n) : Prev(n); };
  NodeId n = from == kNoNode ? (forward ? first_ : last_) : step(from);
  while (n != kNoNode && (*this)[n].tag == 0)
    n = step(n);
  return n;
}

void MsgList::ClearTags() {
  for (MsgNode& n : nodes_) {
    n.tag = 0;
  }
  tagged_ = 0;
}

void MsgList::InvertTags() {
  for (MsgNode& n : nodes_) {
    n.tag = n.tag == 0 ? 1 : 0;
  }
  tagged_ = static_cast<std::int32_t>(nodes_.size()) - tagged_;
}

std::vector<NodeId> MsgList::NodesWithNumber(std::int16_t msgnum) const {
  std::vector<NodeId> out;
  if (chains_.empty()) {
    return out;
  }
  for (NodeId at = chains_[Slot(msgnum)].head; at != kNoNode;
       at = same_next_[static_cast<std::size_t>(at)]) {
    out.push_back(at);
  }
  return out;
}

std::int16_t MsgList::HighestNumber() const {
  if (chains_.empty()) {
    return 0;
  }
  for (std::int32_t msgnum = 32767; msgnum > 0; --msgnum) {
    if (chains_[Slot(static_cast<std::int16_t>(msgnum))].head != kNoNode) {
      return static_cast<std::int16_t>(msgnum);
    }
  }
  return 0;
}

NodeId MsgList::FirstRecordWithNumber(std::int16_t msgnum) const {
  if (chains_.empty()) {
    return kNoNode;
  }
  NodeId best = kNoNode;
  for (NodeId at = chains_[Slot(msgnum)].head; at != kNoNode;
       at = same_next_[static_cast<std::size_t>(at)]) {
    if (best == kNoNode || (*this)[at].recno < (*this)[best].recno) {
      best = at;
    }
  }
  return best;
}

void MsgList::Clear() {
  nodes_.clear();
  same_next_.clear();
  same_prev_.clear();
  chains_.clear();
  first_ = last_ = current_ = kNoNode;
  count_ = 0;
  tagged_ = 0;
  deleted_entries_ = false;
  highest_recno_ = -1;
}

}  // namespace tessel
