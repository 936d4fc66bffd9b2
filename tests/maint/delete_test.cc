// Del on the main screen: the deleted bits, the reply links of the
// neighbours, the question, the tags and the log line.
#include <gtest/gtest.h>

#include "maint_fixture.h"
#include "platform/fake_files.h"

namespace tessel::testing {
namespace {

std::string HdrPath(BrowserSession& s) { return s.dir() + "/MSGHDR.BBS"; }

// The bar starts on message 1, so Down puts it on message 2, which is record 1 of the file and row
// 3 of the screen. The last Down moves the bar away so that the row's own colour can be checked.
TEST(DeleteTest, NothingTaggedDeletesTheHighlightedMessageOnly) {
  BrowserSession session(PlainHeaders(30));
  session.EnableLog();
  const auto before = FileBytes(HdrPath(session));
  std::vector<MsgHdr> headers = HeadersIn(session.dir());
  session.keys().Key(key::kDown).Key(key::kDel).Key(key::kEnter).Key(key::kDown);
  session.Run();
  EXPECT_TRUE(session.Shown("Delete this message, are you sure [Y,n]?"));
  headers[1].msgattr |= kMsgDeleted;
  // Comparing the whole file, with just the named records replaced, also proves that no other
  // record was written.
  EXPECT_EQ(FileBytes(HdrPath(session)), WithRecords(before, {{1, headers[1]}}));
  EXPECT_EQ(session.ctx().deleted_messages, 1);
  EXPECT_EQ(LogTexts(session), std::vector<std::string>{": One tagged massage has been deleted"});
  // Drawn in the deleted colour on its row, once the bar has left it.
  EXPECT_EQ(session.Attr(10, 3), attr::kDeletedLine);
}

// Message 12 links back to 10 and on to 15, but neither of them points to 12. Deleting 12 still
// clears the next link of 10 and the previous link of 15, whatever they held.
TEST(DeleteTest, UnlinksTheNeighboursWhateverTheirLinksHeld) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[11].prevreply = 10;  // message 12
  headers[11].nextreply = 15;
  headers[9].nextreply = 11;   // message 10 points elsewhere
  headers[9].prevreply = 4;
  headers[14].prevreply = 14;  // message 15 too
  headers[14].nextreply = 20;
  BrowserSession session(headers);
  session.EnableLog();
  session.Tag({12});
  const auto before = FileBytes(HdrPath(session));
  std::vector<MsgHdr> expected = HeadersIn(session.dir());
  session.keys().Key(key::kDel).Char('Y');
  session.Run();
  EXPECT_TRUE(session.Shown("Delete the one tagged message, are you sure [Y,n]?"));
  expected[11].msgattr |= kMsgDeleted;  // keeps its own links
  // Only the side facing the deleted message is cleared: message 10 keeps its link to 4 and
  // message 15 its link to 20. The two are not joined to each other.
  expected[9].nextreply = 0;
  expected[14].prevreply = 0;
  EXPECT_EQ(FileBytes(HdrPath(session)),
            WithRecords(before, {{11, expected[11]}, {9, expected[9]}, {14, expected[14]}}));
  EXPECT_EQ(session.ctx().list.CountTags(), 0);
}

// The question and the progress line count tags, here 3, while the log counts the messages newly
// deleted, here 2.
TEST(DeleteTest, TaggedMessagesAlreadyDeletedAreNotCounted) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[3].msgattr |= kMsgDeleted;
  BrowserSession session(headers);
  session.EnableLog();
  // The deleted message's index entry holds no number yet: tagged by node.
  session.Tag({1, 8});
  // SetTag takes a position counted from 0, so 3 is message 4, the one marked deleted above. Tag
  // takes message numbers.
  session.ctx().list.SetTag(3, true);
  const auto before = FileBytes(HdrPath(session));
  std::vector<MsgHdr> expected = HeadersIn(session.dir());
  session.keys().Key(key::kDel).Key(key::kEnter);
  session.Run();
  EXPECT_TRUE(session.Shown("Delete the 3 tagged messages, are you sure [Y,n]?"));
  EXPECT_TRUE(session.Shown("Deleting 3 messages, please wait..."));
  expected[0].msgattr |= kMsgDeleted;
  expected[7].msgattr |= kMsgDeleted;
  // Record 3 is not in this list: a message already deleted keeps its bytes. Its tag is cleared
  // with the others all the same.
  EXPECT_EQ(FileBytes(HdrPath(session)), WithRecords(before, {{0, expected[0]}, {7, expected[7]}}));
  EXPECT_EQ(LogTexts(session), std::vector<std::string>{": 2 tagged messages have been deleted"});
  EXPECT_EQ(session.ctx().list.CountTags(), 0);
}

TEST(DeleteTest, AnAlreadyDeletedMessageWritesNothingAndLogsNothing) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[0].msgattr |= kMsgDeleted;
  BrowserSession session(headers);
  session.EnableLog();
  // The bytes are taken after the session has been set up with the deleted bit in place, so any
  // difference later comes from the command.
  const auto before = FileBytes(HdrPath(session));
  session.keys().Key(key::kDel).Key(key::kEnter);
  session.Run();
  EXPECT_EQ(FileBytes(HdrPath(session)), before);
  EXPECT_TRUE(LogTexts(session).empty());
}

// Esc and N both leave the file as it was and keep the two tags, so the same selection can be used
// again. Each answer gets a session of its own.
TEST(DeleteTest, OnlyEnterAndYGoOn) {
  for (KeyCode answer : {KeyCode{key::kEsc}, KeyCode{'N'}}) {
    BrowserSession session(PlainHeaders(30));
    session.Tag({3, 6});
    const auto before = FileBytes(HdrPath(session));
    session.keys().Key(key::kDel).Key(answer);
    session.Run();
    EXPECT_EQ(FileBytes(HdrPath(session)), before);
    EXPECT_EQ(session.ctx().list.CountTags(), 2) << int(answer);
  }
}

// Messages are written one after another and nothing is rolled back: message 2 stays deleted when
// the write for message 3 fails, and message 4 is left alone.
TEST(DeleteTest, AFailedWriteEndsTheCommandAndLogsWhatWasDeleted) {
  BrowserSession session(PlainHeaders(30));
  session.EnableLog();
  session.Tag({2, 3, 4});
  const auto before = FileBytes(HdrPath(session));
  std::vector<MsgHdr> expected = HeadersIn(session.dir());
  // The 1 lets one write to the header file succeed before the failure.
  session.fs().Fail(FileOp::kWrite, HdrPath(session), 1);
  session.keys().Key(key::kDel).Key(key::kEnter).Key(key::kEnter);
  session.Run();
  expected[1].msgattr |= kMsgDeleted;
  EXPECT_EQ(FileBytes(HdrPath(session)), WithRecords(before, {{1, expected[1]}}));
  const std::string failure = "Unable to write to file " + HdrPath(session);
  EXPECT_TRUE(session.Shown(failure));
  // The error is logged first, then the count of what reached the file, which is one and not the
  // three that were tagged.
  EXPECT_EQ(LogTexts(session),
            (std::vector<std::string>{"! " + failure, ": One tagged massage has been deleted"}));
  // A failed write ends this command but not the program.
  EXPECT_FALSE(session.ended_by_fatal());
}

}  // namespace
}  // namespace tessel::testing
