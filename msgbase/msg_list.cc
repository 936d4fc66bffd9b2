// The message list: node storage, linking, tags and the number map.
#include "msgbase/msg_list.h"

#include <algorithm>
#include <numeric>

namespace tessel {

NodeId MsgList::Store(MsgNode node) {
  node.next = kNoNode;
  node.prev = kNoNode;
  const auto id = static_cast<NodeId>(nodes_.size());
  nodes_.push_back(node);
  by_number_[node.msgnum].push_back(id);
  highest_recno_ = std::max<std::int64_t>(highest_recno_, node.recno);
  return id;
}

NodeId MsgList::Append(MsgNode node) {
  const NodeId id = Store(node);
  LinkBefore(id, kNoNode);
  return id;
}

void MsgList::LinkBefore(NodeId id, NodeId before) {
  MsgNode& n = (*this)[id];
  if (before == kNoNode) {  // behind last
    n.prev = last_;
    n.next = kNoNode;
    if (last_ != kNoNode) {
      (*this)[last_].next = id;
    } else {
      first_ = id;
    }
    last_ = id;
    return;
  }
  MsgNode& b = (*this)[before];
  n.next = before;
  n.prev = b.prev;
  if (b.prev != kNoNode) {
    (*this)[b.prev].next = id;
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

void MsgList::BuildInOrder(std::vector<MsgNode> nodes) {
  Clear();
  nodes_.reserve(nodes.size());
  for (const MsgNode& n : nodes) {
    Append(n);
  }
}

void MsgList::BuildSorted(std::vector<MsgNode> nodes) {
  Clear();
  nodes_.reserve(nodes.size());
  for (const MsgNode& n : nodes) {
    Store(n);
  }
  // The order a sorted insert of each node in turn gives: ascending numbers,
  // and among equal numbers the later node first (it is linked in before
  // the first node that is not smaller).
  std::vector<NodeId> order(nodes_.size());
  std::iota(order.begin(), order.end(), NodeId{0});
  std::sort(order.begin(), order.end(), [this](NodeId a, NodeId b) {
    const std::int16_t na = (*this)[a].msgnum;
    const std::int16_t nb = (*this)[b].msgnum;
    return na != nb ? na < nb : a > b;
  });
  for (NodeId id : order) {
    LinkBefore(id, kNoNode);
  }
}

void MsgList::SetMsgnum(NodeId id, std::int16_t msgnum) {
  MsgNode& n = (*this)[id];
  if (n.msgnum == msgnum) {
    return;
  }
  auto it = by_number_.find(n.msgnum);
  if (it != by_number_.end()) {
    auto& ids = it->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    if (ids.empty()) {
      by_number_.erase(it);
    }
  }
  n.msgnum = msgnum;
  auto& ids = by_number_[msgnum];
  ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
}

void MsgList::ClearTags() {
  for (MsgNode& n : nodes_) {
    n.tag = 0;
  }
}

void MsgList::InvertTags() {
  for (MsgNode& n : nodes_) {
    n.tag = n.tag == 0 ? 1 : 0;
  }
}

std::int32_t MsgList::CountTags() const {
  return static_cast<std::int32_t>(
      std::count_if(nodes_.begin(), nodes_.end(), [](const MsgNode& n) { return n.tag == 1; }));
}

const std::vector<NodeId>& MsgList::NodesWithNumber(std::int16_t msgnum) const {
  static const std::vector<NodeId> kNone;
  auto it = by_number_.find(msgnum);
  return it == by_number_.end() ? kNone : it->second;
}

NodeId MsgList::FirstRecordWithNumber(std::int16_t msgnum) const {
  NodeId best = kNoNode;
  for (NodeId id : NodesWithNumber(msgnum)) {
    if (best == kNoNode || (*this)[id].recno < (*this)[best].recno) {
      best = id;
    }
  }
  return best;
}

void MsgList::Clear() {
  nodes_.clear();
  by_number_.clear();
  first_ = last_ = current_ = kNoNode;
  count_ = 0;
  deleted_entries_ = false;
  highest_recno_ = -1;
}

}  // namespace tessel
