// "M" on the main screen: the folder bytes of the tagged headers, the
// folder picker and the typed number, the counts, the messages and the
// rebuild at the end of the run.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "browser/main_loop.h"
#include "maint_fixture.h"
#include "tests/support/program_harness.h"
#include "tools/check/base_check.h"

namespace tessel::testing {
namespace {

std::string HdrPath(BrowserSession& s) { return s.dir() + "/MSGHDR.BBS"; }

TEST(MoveTest, ChangesExactlyTheFolderBytesOfTheTaggedMessages) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[6].board = 5;  // already there: not written, not counted
  BrowserSession session(headers);
  session.EnableLog();
  session.ctx().selected_folder = 2;
  session.Tag({2, 5, 7, 10});
  const auto before = FileBytes(HdrPath(session));
  std::vector<MsgHdr> expected = HeadersIn(session.dir());
  // A digit leaves the picker for the typed number, which starts with it.
  session.keys().Char('M').Char('5').Key(key::kEnter);
  session.Run();
  for (std::uint32_t r : {1u, 4u, 9u})
    expected[r].board = 5;
  EXPECT_EQ(FileBytes(HdrPath(session)),
            WithRecords(before, {{1, expected[1]}, {4, expected[4]}, {9, expected[9]}}));
  EXPECT_TRUE(session.Shown("Enter destination board number: 5\xB0\xB0 [1..200]   [esc] abort"));
  EXPECT_TRUE(session.Shown("3 messages have been moved to board #5"));
  EXPECT_EQ(LogTexts(session),
            std::vector<std::string>{"- Moved 3 messages from board #2 to board #5"});
  EXPECT_EQ(session.ctx().moved_messages, 3);
  EXPECT_EQ(session.ctx().selected_folder, 5);
  EXPECT_EQ(session.ctx().list.CountTags(), 4);  // tags stay
}

TEST(MoveTest, PickedFolderAndTheStatusLineCounts) {
  BrowserSession session(PlainHeaders(30));
  session.Tag({1, 2});
  // The picker starts at folder 1: Down, Down is folder 3.
  session.keys().Char('M').Key(key::kDown).Key(key::kDown).Key(key::kEnter).Key(key::kEnter);
  session.Run();
  EXPECT_TRUE(session.Shown("Select the destination board for the tagged messages"));
  EXPECT_TRUE(session.Shown("2 messages have been moved to board #3"));
  // The highlighted message is in folder 3 now, which holds the two.
  EXPECT_EQ(session.Text(1, 25, 5), "    2");
  EXPECT_EQ(session.Text(7, 25, 13), "Local chatter");
}

TEST(MoveTest, AMovedDeletedMessageLeavesTheActiveCountsAlone) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[0].msgattr |= kMsgDeleted;
  BrowserSession session(headers);
  session.Tag({2});
  session.ctx().list.SetTag(0, true);  // the deleted one, by node
  session.keys().Char('M').Char('3').Key(key::kEnter).Key(key::kEnter);
  session.keys().Key(key::kDown);  // message 2, the one active message in folder 3
  session.Run();
  EXPECT_TRUE(session.Shown("2 messages have been moved to board #3"));
  EXPECT_EQ(session.Text(1, 25, 5), "    1");
}

TEST(MoveTest, TypedNumberRules) {
  struct Case {
    const char* name;
    std::string typed;  // after the first digit, before Enter
    char first;
    bool moves;
    int beeps;
  };
  const Case cases[] = {
      {"zero ends", "", '0', false, 0},
      {"201 is refused, then 7", "01\r7", '2', true, 1},
      {"the source folder is refused", "\r7", '2', true, 1},
  };
  for (const Case& c : cases) {
    BrowserSession session(PlainHeaders(30));
    session.ctx().selected_folder = 2;
    session.Tag({4});
    const auto before = FileBytes(HdrPath(session));
    session.keys().Char('M').Char(c.first);
    for (char ch : c.typed) {
      if (ch == '\r') {
        session.keys().Key(key::kEnter).Then([&] {
          // The refused field starts again as "1".
          EXPECT_EQ(session.Live().RowText(25, 44, 3), "1\xB0\xB0") << c.name;
        });
      } else {
        session.keys().Char(ch);
      }
    }
    session.keys().Key(key::kEnter);
    session.Run();
    EXPECT_EQ(FileBytes(HdrPath(session)) != before, c.moves) << c.name;
    EXPECT_EQ(session.Beeps(), c.beeps) << c.name;
    if (c.moves) {
      EXPECT_EQ(HeadersIn(session.dir())[3].board, 7) << c.name;
    }
  }
}

TEST(MoveTest, NothingTaggedAndTheSameFolder) {
  BrowserSession nothing(PlainHeaders(30));
  nothing.keys().Char('M');
  nothing.Run();
  EXPECT_TRUE(nothing.Shown("There are no messages tagged for moving to an other folder."));

  // Picking the folder they are in: a beep, nothing written or counted.
  BrowserSession same(PlainHeaders(30));
  same.ctx().selected_folder = 2;
  same.Tag({4});
  const auto before = FileBytes(HdrPath(same));
  same.keys().Char('M').Key(key::kDown).Key(key::kEnter);
  same.Run();
  EXPECT_EQ(FileBytes(HdrPath(same)), before);
  EXPECT_EQ(same.ctx().moved_messages, 0);
  EXPECT_EQ(same.Beeps(), 1);
}

TEST(MoveTest, TwoMovesReportTheirOwnCounts) {
  BrowserSession session(PlainHeaders(30));
  session.EnableLog();
  session.Tag({1, 2, 3});
  session.keys().Char('M').Char('4').Key(key::kEnter).Key(key::kEnter);
  session.keys().Char('C').Then([&] { session.Tag({6, 7}); });
  session.keys().Char('M').Char('6').Key(key::kEnter);
  session.Run();
  EXPECT_EQ(LogTexts(session), (std::vector<std::string>{"- Moved 3 messages from board #0 to board #4",
                                                         "- Moved 2 messages from board #4 to board #6"}));
  EXPECT_EQ(session.ctx().moved_messages, 5);
}

TEST(MoveTest, TheRebuildAtTheEndOfTheRunMakesTheIndexFilesMatchTheHeaders) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp());
  MsgList& list = h.ctx().list;
  int tagged = 0;
  for (NodeId n = list.first(); n != kNoNode && tagged < 5; n = list.Next(n), ++tagged)
    list.SetTag(n, true);
  h.input().Char('M').Char('9').Key(key::kEnter).Key(key::kEnter).Key(key::kAltX);
  RunMainLoop(h.ctx());
  h.Finish();
  EXPECT_EQ(h.ctx().moved_messages > 0, true);
  const std::vector<MsgHdr> headers = HeadersIn(h.base_dir());
  int in_nine = 0;
  for (const MsgHdr& header : headers)
    in_nine += header.board == 9 ? 1 : 0;
  EXPECT_GE(in_nine, 5);
  const check::CheckReport report = check::CheckBase(RealFileSystem(), h.base_dir());
  EXPECT_TRUE(report.clean()) << report.Text();
}

}  // namespace
}  // namespace tessel::testing
