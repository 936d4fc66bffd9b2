// Deleting one message in place and taking its links out of its neighbours.
#include <gtest/gtest.h>

#include "msgbase/message_delete.h"
#include "platform/fake_files.h"
#include "tests/msgbase/test_base.h"

namespace tessel {
namespace {

using testing::TempDir;

// A test calls Write first, which creates the file and the write session. Faults are set after it,
// so the fixture's own preparations neither hit them nor use them up.
class MessageDeleteTest : public ::testing::Test {
 protected:
  MessageDeleteTest() : fs_(RealFileSystem()) {}

  // Writes the headers and a list of them in record order, and begins a
  // write session on them.
  void Write(std::vector<MsgHdr> headers) {
    testing::WriteBytes(dir_.File("MSGHDR.BBS"), testing::HeaderBytes(headers));
    std::vector<MsgNode> nodes;
    for (std::size_t i = 0; i < headers.size(); ++i) {
      MsgNode node;
      node.msgnum = headers[i].msgnum;
      node.board = headers[i].board;
      // Records are numbered from 0 in list order, so headers[i], record i and the i-th node are
      // the same message.
      node.recno = static_cast<std::uint32_t>(i);
      nodes.push_back(node);
    }
    list_.BuildInOrder(nodes);
    file_ = std::make_unique<HeaderFile>(fs_, dir_.File("MSGHDR.BBS"));
    ASSERT_TRUE(file_->Open(false).ok());
    session_ = std::make_unique<WriteSession>(fs_, dir_.path(), *file_);
    ASSERT_TRUE(session_->Begin().ok());
  }
  MsgHdr Record(std::uint32_t recno) { return file_->Read(recno).value(); }

  TempDir dir_;
  FaultyFileSystem fs_;
  MsgList list_;
  // Declared after the file system it uses and before the session that refers to it: members are
  // destroyed in reverse, so the session goes first.
  std::unique_ptr<HeaderFile> file_;
  std::unique_ptr<WriteSession> session_;
};

// Builds both the input and the expected records, so comparing with it covers the whole header.
// The links are message numbers, not record numbers, and 0 stands for none.
MsgHdr Linked(int msgnum, int prev, int next, std::uint8_t msgattr = 0) {
  MsgHdr h = testing::Header(msgnum, 3, msgattr);
  h.prevreply = static_cast<std::uint16_t>(prev);
  h.nextreply = static_cast<std::uint16_t>(next);
  return h;
}

// Deletes message 12 in record 1. Its neighbours 10 and 15 lose the link on its side and are not
// joined to each other, while the deleted header keeps its own links.
TEST_F(MessageDeleteTest, DeletingTheMiddleOfAChainClearsBothNeighboursWhateverTheyHeld) {
  // 10's nextreply names another message: it is cleared all the same.
  Write({Linked(10, 0, 11), Linked(12, 10, 15), Linked(15, 12, 0), Linked(20, 0, 0)});
  ASSERT_TRUE(DeleteMessage(*session_, list_, 1, nullptr).value());
  EXPECT_EQ(Record(1), Linked(12, 10, 15, kMsgDeleted));
  EXPECT_EQ(Record(0), Linked(10, 0, 0));
  EXPECT_EQ(Record(2), Linked(15, 0, 0));
  EXPECT_EQ(Record(3), Linked(20, 0, 0));
}

// The call succeeds with the value false, and the neighbour keeps its link to 12.
TEST_F(MessageDeleteTest, ADeletedMessageIsLeftAlone) {
  Write({Linked(10, 0, 12), Linked(12, 10, 0, kMsgDeleted)});
  EXPECT_FALSE(DeleteMessage(*session_, list_, 1, nullptr).value());
  EXPECT_EQ(Record(0), Linked(10, 0, 12));
}

// Message 9 links back to 7, and records 0 and 1 both carry that number. Only record 1 is live, so
// it is the one whose nextreply is cleared.
TEST_F(MessageDeleteTest, OfTwoMessagesWithTheLinkedNumberTheLiveOneIsUnlinked) {
  Write({Linked(7, 0, 9, kMsgDeleted), Linked(7, 0, 9), Linked(9, 7, 0)});
  ASSERT_TRUE(DeleteMessage(*session_, list_, 2, nullptr).value());
  EXPECT_EQ(Record(0), Linked(7, 0, 9, kMsgDeleted));
  EXPECT_EQ(Record(1), Linked(7, 0, 0));
}

// The writes come in the order deleted header, previous neighbour, next neighbour. The fault hits
// just the second, so record 0 keeps its link to 2, yet record 2 is still unlinked and the call
// reports success.
TEST_F(MessageDeleteTest, ANeighbourThatCannotBeWrittenIsLeftAndTheDeleteStands) {
  Write({Linked(1, 0, 2), Linked(2, 1, 3), Linked(3, 2, 0)});
  Fault fault;
  fault.op = FileOp::kWrite;
  fault.after = 1;  // the deleted header itself is written
  fault.times = 1;
  fs_.Add(fault);
  ASSERT_TRUE(DeleteMessage(*session_, list_, 1, nullptr).value());
  EXPECT_EQ(Record(0), Linked(1, 0, 2));
  EXPECT_EQ(Record(2), Linked(3, 0, 0));
  EXPECT_TRUE(IsDeleted(Record(1)));
}

// The message's own header is the write that decides: when it fails the call returns an error and
// the neighbour keeps its link.
TEST_F(MessageDeleteTest, AFailedWriteOfTheHeaderDeletesNothing) {
  Write({Linked(1, 0, 2), Linked(2, 1, 0)});
  fs_.Fail(FileOp::kWrite);
  EXPECT_FALSE(DeleteMessage(*session_, list_, 1, nullptr).ok());
  fs_.ClearFaults();
  EXPECT_EQ(Record(0), Linked(1, 0, 2));
  EXPECT_EQ(Record(1), Linked(2, 1, 0));
}

}  // namespace
}  // namespace tessel
