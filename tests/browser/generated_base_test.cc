// The main screen after a real start-up on bases made by the sample-base
// generator.
#include <gtest/gtest.h>

#include <algorithm>

#include "browser/main_loop.h"
#include "browser_session.h"
#include "program_harness.h"

namespace tessel::testing {
namespace {

// Runs the main loop until the script is used up.
void RunLoop(ProgramHarness& h) {
  try {
    RunMainLoop(h.ctx());
  } catch (const ScriptExhausted&) {
  }
}

TEST(GeneratedBaseTest, FirstPageShowsTheListInOrder) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp());
  RunLoop(h);
  const HeadlessDisplay& d = h.display();
  const MsgList& list = h.ctx().list;
  const mkbase::Summary& base = h.base();
  int row = 2;
  for (NodeId n = list.first(); n != kNoNode && row <= 24; n = list.Next(n), ++row) {
    const MsgHdr& header = base.headers[list[n].recno];
    EXPECT_EQ(RowNumberOf(d.image(), row), header.msgnum) << row;
    EXPECT_EQ(d.Text(row, 7, 21), (header.whofrom + std::string(21, ' ')).substr(0, 21)) << row;
    EXPECT_EQ(d.Text(row, 51, 20), (header.subject + std::string(20, ' ')).substr(0, 20)) << row;
  }
  EXPECT_EQ(row, 25);
  EXPECT_EQ(d.Text(25, 66, 5), "   60");
  EXPECT_EQ(BarRowOf(d.image()), 2);
}

TEST(GeneratedBaseTest, UnreadSysopMailAndDeletedMessagesAreMarked) {
  HarnessOptions options;
  options.base.messages = 500;
  ProgramHarness h(options);
  const mkbase::Summary& base = h.base();
  ASSERT_FALSE(base.unread_to_sysop.empty());
  ASSERT_FALSE(base.deleted.empty());
  const int unread = base.headers[base.unread_to_sysop.front()].msgnum;
  const int deleted = base.headers[base.deleted.front()].msgnum;
  ScreenBuffer at_unread;
  h.input().Text(std::to_string(unread)).Key(key::kEnter);
  h.input().Then([&] { at_unread = h.ctx().screen.live(); });
  h.input().Text(std::to_string(deleted)).Key(key::kEnter);
  ASSERT_TRUE(h.StartUp());
  RunLoop(h);
  const int unread_row = BarRowOf(at_unread);
  ASSERT_NE(unread_row, 0);
  EXPECT_EQ(RowNumberOf(at_unread, unread_row), unread);
  EXPECT_EQ(at_unread.At(28, unread_row).ch, '*');
  EXPECT_EQ(at_unread.At(28, unread_row).attr, 0xCC);  // 9Ch under the red bar
  const int deleted_row = BarRowOf(h.display().image());
  ASSERT_NE(deleted_row, 0);
  EXPECT_EQ(RowNumberOf(h.display().image(), deleted_row), deleted);
  EXPECT_EQ(h.display().Attr(7, deleted_row), 0x47);  // 17h under the red bar
}

TEST(GeneratedBaseTest, PagingThroughTheLargestBaseReachesItsEnd) {
  HarnessOptions options;
  options.base.messages = 32767;
  ProgramHarness h(options);
  // A held key arrives faster than pages are drawn: the reader takes one and
  // flushes the rest, so the list never runs behind the keyboard.
  h.input().Burst({key::kPgDn, key::kPgDn, key::kPgDn, key::kPgDn});
  std::vector<long> after_burst;
  h.input().Then([&] { after_burst.push_back(RowNumberOf(h.ctx().screen.live(), 2)); });
  for (int i = 0; i < 1500; ++i)
    h.input().Key(key::kPgDn);
  for (int i = 0; i < 30; ++i)
    h.input().Key(key::kDown);
  ASSERT_TRUE(h.StartUp());
  const MsgList& list = h.ctx().list;
  NodeId second_page = list.first();
  for (int i = 0; i < 22; ++i)
    second_page = list.Next(second_page);
  RunLoop(h);
  ASSERT_EQ(after_burst.size(), 1u);
  EXPECT_EQ(after_burst[0], list[second_page].msgnum);
  EXPECT_GE(h.input().discarded(), 3);
  // The last page, its last line lit.
  NodeId n = list.last();
  for (int row = 24; row >= 2; --row, n = list.Prev(n)) {
    EXPECT_EQ(RowNumberOf(h.display().image(), row), list[n].msgnum) << row;
  }
  EXPECT_EQ(BarRowOf(h.display().image()), 24);
  EXPECT_EQ(h.display().Text(25, 66, 5), "32767");
}

}  // namespace
}  // namespace tessel::testing
