// The in-memory message list: one node per index entry, doubly linked, with
// the tag flags of all tagging. Nodes live in one vector and link by index,
// so a list (or a filtered copy of one) is a plain value; nodes are added,
// never removed. A number -> nodes map is kept in step for lookups.
#pragma once

#include <cstdint>
#include <vector>

namespace tessel {

// Index of a node in its list's storage; kNoNode ends a chain.
using NodeId = std::int32_t;
inline constexpr NodeId kNoNode = -1;

struct MsgNode {
  std::uint8_t tag = 0;     // 0 untagged, 1 tagged; set through MsgList::SetTag
  std::uint8_t board = 0;   // folder from the index entry
  std::int16_t msgnum = 0;  // 0 for a deleted entry until the deleted check
  std::uint32_t recno = 0;  // header record in MSGHDR.BBS, from 0
  NodeId next = kNoNode;
  NodeId prev = kNoNode;
};

class MsgList {
 public:
  NodeId first() const { return first_; }
  NodeId last() const { return last_; }
  NodeId current() const { return current_; }
  void set_current(NodeId node) { current_ = node; }

  // The number of messages: set by loading, raised by commands that add
  // messages (not by Append itself).
  std::int32_t count() const { return count_; }
  void set_count(std::int32_t count) { count_ = count; }

  // Set during loading when an index entry had a number of 0 or below.
  bool deleted_entries() const { return deleted_entries_; }
  void set_deleted_entries(bool on) { deleted_entries_ = on; }

  // Number of nodes stored (every node is linked).
  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }

  // Node access is read-only: a stored node changes only through the
  // setters (SetTag, SetMsgnum, SetBoard, SetRecno), so the tagged count and
  // the number map can never fall out of step.
  const MsgNode& operator[](NodeId id) const { return nodes_[static_cast<std::size_t>(id)]; }
  NodeId Next(NodeId id) const { return (*this)[id].next; }
  NodeId Prev(NodeId id) const { return (*this)[id].prev; }

  // Links a node behind last; returns its id. next/prev of the argument are
  // ignored.
  NodeId Append(MsgNode node);
  // Links a node before the first node whose msgnum is greater than or equal
  // to its own (a walk from first); with none it becomes last.
  NodeId SortedInsert(MsgNode node);
  // Builds the list from nodes given in file order, linked in the order the
  // sorted insert of each in turn would give (equal numbers: a later node
  // before the earlier ones), in linear time.
  void BuildSorted(const std::vector<MsgNode>& nodes);
  // Builds the list from nodes given in file order, linked in that order.
  void BuildInOrder(const std::vector<MsgNode>& nodes);

  void SetMsgnum(NodeId id, std::int16_t msgnum);
  void SetBoard(NodeId id, std::uint8_t board) { Node(id).board = board; }
  void SetRecno(NodeId id, std::uint32_t recno) { Node(id).recno = recno; }

  // Tags change only through these three, which keep the count of tagged
  // nodes in step (it is shown after every Space, N and P); a node stored
  // with its tag set counts too.
  void SetTag(NodeId id, bool on);

  // The nearest tagged node after (forward) or before a node, not counting
  // the node itself; from kNoNode the walk starts at the first (last) node.
  // kNoNode when there is none.
  NodeId NearestTagged(NodeId from, bool forward) const;

  void ClearTags();
  void InvertTags();
  // The number of tagged nodes, kept in step: no walk over the list.
  std::int32_t CountTags() const { return tagged_; }

  // Nodes holding a number, in the order they were stored; empty when none.
  std::vector<NodeId> NodesWithNumber(std::int16_t msgnum) const;
  // The node of a number with the lowest record number, kNoNode when none.
  NodeId FirstRecordWithNumber(std::int16_t msgnum) const;
  // The highest record number of any node; -1 for an empty list.
  std::int64_t HighestRecno() const { return highest_recno_; }
  // The highest message number any node holds; 0 when no node holds one
  // above 0.
  std::int16_t HighestNumber() const;

  // Empties the list.
  void Clear();

 private:
  MsgNode& Node(NodeId id) { return nodes_[static_cast<std::size_t>(id)]; }
  NodeId Store(MsgNode node);
  // Links a stored node in before another (kNoNode: behind last).
  void LinkBefore(NodeId id, NodeId before);

  // The number map: for each number the first and last node holding it,
  // and per node the next and previous node of the same number, in storage
  // order (both ways, so a node leaves its chain in constant time).
  struct NumberChain {
    NodeId head = kNoNode;
    NodeId tail = kNoNode;
  };
  static std::size_t Slot(std::int16_t msgnum) { return static_cast<std::size_t>(msgnum + 32768); }
  void UnlinkNumber(NodeId id);
  void LinkNumber(NodeId id);

  std::vector<MsgNode> nodes_;
  std::vector<NodeId> same_next_;
  std::vector<NodeId> same_prev_;
  std::vector<NumberChain> chains_;  // 65536 slots once a node is stored
  NodeId first_ = kNoNode;
  NodeId last_ = kNoNode;
  NodeId current_ = kNoNode;
  std::int32_t count_ = 0;
  std::int32_t tagged_ = 0;
  bool deleted_entries_ = false;
  std::int64_t highest_recno_ = -1;
};

}  // namespace tessel
