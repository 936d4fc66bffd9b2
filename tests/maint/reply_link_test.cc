// "L" on the main screen: the chain fields of the tagged messages of the
// first one's folder, and nothing else.
#include <gtest/gtest.h>

#include "maint_fixture.h"

namespace tessel::testing {
namespace {

std::string HdrPath(BrowserSession& s) { return s.dir() + "/MSGHDR.BBS"; }

TEST(ReplyLinkTest, ChainsTheTaggedMessagesOfOneFolderInListOrder) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  // Message numbers are one more than the record index. The first message keeps its link
  // backwards, but its link forwards, 6, gives way to 8; the last one's old link to 30 is cleared
  // to 0, which ends the chain.
  headers[4].prevreply = 2;  // message 5 keeps it
  headers[4].nextreply = 6;
  headers[8].nextreply = 30;
  BrowserSession session(headers);
  session.EnableLog();
  session.Tag({5, 8, 9});
  const auto before = FileBytes(HdrPath(session));
  std::vector<MsgHdr> expected = HeadersIn(session.dir());
  session.keys().Char('L');
  session.Run();
  expected[4].nextreply = 8;
  expected[7].prevreply = 5;
  expected[7].nextreply = 9;
  expected[8].prevreply = 8;
  expected[8].nextreply = 0;
  // The expected file is the old one with three records exchanged, so a change to any other byte
  // fails as well.
  EXPECT_EQ(FileBytes(HdrPath(session)),
            WithRecords(before, {{4, expected[4]}, {7, expected[7]}, {8, expected[8]}}));
  EXPECT_TRUE(session.Shown("Please wait while reply-linking the tagged messages..."));
  EXPECT_TRUE(session.Shown("3 messages have been reply-linked."));
  EXPECT_EQ(LogTexts(session), std::vector<std::string>{"- 3 messages have been reply-linked"});
  EXPECT_EQ(session.ctx().selected_folder, 2);
}

// The first tagged message decides the folder, here 3. The other one is in folder 4 and is left
// out, and one message alone makes no chain. The folder is selected all the same.
TEST(ReplyLinkTest, TwoFoldersLinkNothingAndShowNothing) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[2].board = 3;
  headers[9].board = 4;
  BrowserSession session(headers);
  session.EnableLog();
  session.Tag({3, 10});
  const auto before = FileBytes(HdrPath(session));
  session.keys().Char('L');
  session.Run();
  EXPECT_EQ(FileBytes(HdrPath(session)), before);
  EXPECT_FALSE(session.Shown("reply-linked"));
  EXPECT_TRUE(LogTexts(session).empty());
  EXPECT_EQ(session.ctx().selected_folder, 3);
}

TEST(ReplyLinkTest, MessagesOfOtherFoldersBetweenThemDoNotBreakTheChain) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  // Message 6 is tagged but in another folder, so 4 links straight to 7. Its record is not among
  // the exchanged ones and must stay as it was, and the count shown is 2, not 3.
  headers[5].board = 7;
  BrowserSession session(headers);
  session.Tag({4, 6, 7});
  const auto before = FileBytes(HdrPath(session));
  std::vector<MsgHdr> expected = HeadersIn(session.dir());
  session.keys().Char('L');
  session.Run();
  expected[3].nextreply = 7;
  expected[6].prevreply = 4;
  EXPECT_EQ(FileBytes(HdrPath(session)), WithRecords(before, {{3, expected[3]}, {6, expected[6]}}));
  EXPECT_TRUE(session.Shown("2 messages have been reply-linked."));
}

// With a single tag the user is told why nothing happens, unlike the case of two folders above.
TEST(ReplyLinkTest, FewerThanTwoTagged) {
  BrowserSession session(PlainHeaders(30));
  session.Tag({4});
  const auto before = FileBytes(HdrPath(session));
  session.keys().Char('L');
  session.Run();
  EXPECT_TRUE(session.Shown("There are not enough messages tagged for reply-linking."));
  EXPECT_EQ(FileBytes(HdrPath(session)), before);
}

}  // namespace
}  // namespace tessel::testing
