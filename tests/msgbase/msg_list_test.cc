#include "msgbase/msg_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tessel {
namespace {

std::vector<std::uint32_t> RecnosInOrder(const MsgList& list) {
  std::vector<std::uint32_t> out;
  for (NodeId id = list.first(); id != kNoNode; id = list.Next(id)) {
    out.push_back(list[id].recno);
  }
  return out;
}

// prev must mirror next, from last back to first.
void ExpectMirrored(const MsgList& list) {
  std::vector<NodeId> forward;
  for (NodeId id = list.first(); id != kNoNode; id = list.Next(id)) {
    forward.push_back(id);
  }
  std::vector<NodeId> backward;
  for (NodeId id = list.last(); id != kNoNode; id = list.Prev(id)) {
    backward.push_back(id);
  }
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(forward.size(), list.size());
}

MsgNode Node(int msgnum, std::uint32_t recno) {
  MsgNode n;
  n.msgnum = static_cast<std::int16_t>(msgnum);
  n.recno = recno;
  return n;
}

TEST(MsgListTest, SortedInsertPutsALaterEqualNumberFirst) {
  MsgList list;
  list.SortedInsert(Node(5, 0));
  list.SortedInsert(Node(3, 1));
  list.SortedInsert(Node(5, 2));
  list.SortedInsert(Node(0, 3));
  list.SortedInsert(Node(9, 4));
  list.SortedInsert(Node(0, 5));
  EXPECT_EQ(RecnosInOrder(list), (std::vector<std::uint32_t>{5, 3, 1, 2, 0, 4}));
  ExpectMirrored(list);
}

// The build must give exactly the order of one sorted insert per entry in
// file order, ties and deleted entries (number 0) included, on small indexes
// (sorted by comparison) and large ones (sorted by counting).
TEST(MsgListTest, BuildSortedMatchesTheSortedInsertOnAShuffledIndexWithTies) {
  for (const std::uint32_t size : {3000u, 9000u}) {
    SCOPED_TRACE(size);
    std::mt19937 rng(7);
    std::vector<MsgNode> nodes;
    for (std::uint32_t r = 0; r < size; ++r) {
      // Numbers from a small range give many ties; about a tenth deleted.
      const int number = rng() % 10 == 0 ? 0 : static_cast<int>(rng() % 400) + 1;
      nodes.push_back(Node(number, r));
    }
    std::shuffle(nodes.begin(), nodes.end(), rng);
    for (std::uint32_t r = 0; r < nodes.size(); ++r) {
      nodes[r].recno = r;
    }

    MsgList literal;
    for (const MsgNode& n : nodes) {
      literal.SortedInsert(n);
    }
    MsgList fast;
    fast.BuildSorted(nodes);
    EXPECT_EQ(RecnosInOrder(fast), RecnosInOrder(literal));
    ExpectMirrored(fast);

    // Deleted entries gather at the start in reverse file order.
    const auto order = RecnosInOrder(fast);
    std::vector<std::uint32_t> deleted;
    for (const MsgNode& n : nodes) {
      if (n.msgnum == 0) {
        deleted.insert(deleted.begin(), n.recno);
      }
    }
    EXPECT_EQ(std::vector<std::uint32_t>(order.begin(), order.begin() + deleted.size()), deleted);
  }
}

TEST(MsgListTest, BuildInOrderKeepsFileOrder) {
  MsgList list;
  list.BuildInOrder({Node(9, 0), Node(2, 1), Node(5, 2)});
  EXPECT_EQ(RecnosInOrder(list), (std::vector<std::uint32_t>{0, 1, 2}));
  ExpectMirrored(list);
  EXPECT_EQ(list.HighestRecno(), 2);
}

TEST(MsgListTest, TagsClearInvertAndCount) {
  MsgList list;
  for (std::uint32_t r = 0; r < 5; ++r) {
    list.Append(Node(static_cast<int>(r) + 1, r));
  }
  list.SetTag(list.first(), true);
  list.SetTag(list.last(), true);
  EXPECT_EQ(list.CountTags(), 2);
  list.InvertTags();
  EXPECT_EQ(list.CountTags(), 3);
  list.InvertTags();
  EXPECT_EQ(list.CountTags(), 2);
  EXPECT_EQ(list[list.first()].tag, 1);
  list.ClearTags();
  list.ClearTags();
  EXPECT_EQ(list.CountTags(), 0);
}

// The kept count against a count over the nodes, after every change of a
// random run of tags, clears, inversions and nodes stored tagged (as a
// filtered copy stores them).
TEST(MsgListTest, TheTagCountStaysInStep) {
  MsgList list;
  std::mt19937 rng(11);
  auto recount = [&list] {
    int n = 0;
    for (NodeId id = list.first(); id != kNoNode; id = list.Next(id))
      n += list[id].tag != 0 ? 1 : 0;
    return n;
  };
  for (int step = 0; step < 2000; ++step) {
    const unsigned op = rng() % 20;
    if (list.empty() || op < 3) {
      MsgNode node = Node(static_cast<int>(rng() % 50) + 1, static_cast<std::uint32_t>(list.size()));
      node.tag = static_cast<std::uint8_t>(rng() % 3);  // 2 counts as tagged, stored as 1
      list.Append(node);
    } else if (op == 3) {
      list.ClearTags();
    } else if (op == 4) {
      list.InvertTags();
    } else {
      list.SetTag(static_cast<NodeId>(rng() % list.size()), rng() % 2 == 0);
    }
    ASSERT_EQ(list.CountTags(), recount()) << "step " << step;
  }
  list.Clear();
  EXPECT_EQ(list.CountTags(), 0);
}

TEST(MsgListTest, NumberMapFollowsAppendsInsertsAndRenumbering) {
  MsgList list;
  const NodeId a = list.Append(Node(0, 4));
  const NodeId b = list.Append(Node(7, 2));
  const NodeId c = list.SortedInsert(Node(7, 1));
  EXPECT_EQ(list.NodesWithNumber(7), (std::vector<NodeId>{b, c}));
  EXPECT_EQ(list.FirstRecordWithNumber(7), c);  // record 1 before record 2
  EXPECT_EQ(list.FirstRecordWithNumber(8), kNoNode);
  list.SetMsgnum(a, 7);
  EXPECT_EQ(list.NodesWithNumber(7), (std::vector<NodeId>{a, b, c}));
  EXPECT_TRUE(list.NodesWithNumber(0).empty());
  EXPECT_EQ(list[a].msgnum, 7);
  EXPECT_EQ(list.HighestRecno(), 4);
  EXPECT_EQ(list.HighestNumber(), 7);
  list.SetMsgnum(b, 32767);
  EXPECT_EQ(list.HighestNumber(), 32767);
  list.SetMsgnum(b, -1);  // a deleted entry holds no number
  EXPECT_EQ(list.HighestNumber(), 7);
  EXPECT_EQ(MsgList().HighestNumber(), 0);
}

TEST(MsgListTest, AFilteredCopyIsAnIndependentList) {
  MsgList full;
  for (std::uint32_t r = 0; r < 4; ++r) {
    full.Append(Node(static_cast<int>(r) + 1, r));
  }
  full.SetTag(1, true);
  full.SetTag(3, true);
  MsgList filtered;
  for (NodeId id = full.first(); id != kNoNode; id = full.Next(id)) {
    if (full[id].tag == 1) {
      filtered.Append(full[id]);
    }
  }
  filtered.ClearTags();
  EXPECT_EQ(full.CountTags(), 2);
  EXPECT_EQ(RecnosInOrder(filtered), (std::vector<std::uint32_t>{1, 3}));
  ExpectMirrored(filtered);
}

}  // namespace
}  // namespace tessel
