// Tags from the list: Space, clear and invert, next and previous tagged.
#include <gtest/gtest.h>

#include "browser_session.h"

namespace tessel::testing {
namespace {

// Gives the number shown under the bar, or 0 when no bar is found. Row and number are checked
// separately because a scroll changes the number while the bar stays on its row.
long Highlighted(const ScreenBuffer& image) {
  const int bar = BarRowOf(image);
  return bar == 0 ? 0 : RowNumberOf(image, bar);
}

// Message n starts on row n + 1, so two Spaces tag 1 and 2 on rows 2 and 3 and leave the bar on
// row 4. The mark sits in column 80, and the count is right-aligned in five cells from column 59
// of row 25.
TEST(TagsTest, SpaceTagsMarksTheLineCountsAndMovesDown) {
  BrowserSession session(PlainHeaders(30));
  session.keys().Key(key::kSpace).Key(key::kSpace);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Tagged(), (std::vector<int>{1, 2}));
  EXPECT_EQ(session.Text(80, 2, 1), "\x11");
  EXPECT_EQ(session.Attr(80, 2), 0x1C);
  EXPECT_EQ(session.Text(80, 3, 1), "\x11");
  EXPECT_EQ(session.Text(80, 4, 1), " ");
  EXPECT_EQ(session.Text(59, 25, 5), "    2");
  EXPECT_EQ(session.BarRow(), 4);
}

// After 22 steps down the bar is on row 24 with message 23. Space tags it and moves on, which
// scrolls the page to 2-24, so the mark must travel up to row 23 with its message.
TEST(TagsTest, SpaceOnRow24ScrollsWithTheMarkKept) {
  BrowserSession session(PlainHeaders(30));
  for (int i = 0; i < 22; ++i)
    session.keys().Key(key::kDown);
  session.keys().Key(key::kSpace);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Tagged(), (std::vector<int>{23}));
  EXPECT_EQ(session.RowNumber(23), 23);
  EXPECT_EQ(session.Text(80, 23, 1), "\x11");
  EXPECT_EQ(session.RowNumber(24), 24);
  EXPECT_EQ(session.BarRow(), 24);
}

// There is no message after 30, so the move that follows the tag does nothing: the last page,
// 8-30, stays and the mark appears beside the bar.
TEST(TagsTest, SpaceOnTheLastMessageTagsItAndStays) {
  BrowserSession session(PlainHeaders(30));
  session.keys().Key(key::kCtrlEnd).Key(key::kSpace);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Tagged(), (std::vector<int>{30}));
  EXPECT_EQ(session.BarRow(), 24);
  EXPECT_EQ(session.RowNumber(24), 30);
  EXPECT_EQ(session.Text(80, 24, 1), "\x11");
}

TEST(TagsTest, InvertTwiceRestoresAndClearEmpties) {
  BrowserSession session(PlainHeaders(30));
  std::vector<int> after_invert;
  std::string count_after_invert;
  // The first Space already moves the bar to message 2, so a single Down reaches 3 and the tags
  // are 1 and 3. Inverting 30 messages then leaves 28.
  session.keys().Key(key::kSpace).Key(key::kDown).Key(key::kSpace).Char('I');
  session.keys().Then([&] {
    after_invert = session.Tagged();
    count_after_invert = session.Live().RowText(25, 59, 5);
  });
  session.keys().Char('I');
  std::vector<int> after_second;
  session.keys().Then([&] { after_second = session.Tagged(); });
  session.keys().Char('C');
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(after_invert.size(), 28u);
  EXPECT_EQ(count_after_invert, "   28");
  EXPECT_EQ(after_second, (std::vector<int>{1, 3}));
  EXPECT_TRUE(session.Tagged().empty());
  EXPECT_EQ(session.Text(59, 25, 5), "    0");
  for (int row = 2; row <= 24; ++row)
    EXPECT_EQ(session.Text(80, row, 1), " ") << row;
}

// Both directions must refuse when nothing is tagged: one beep for each key, and the bar stays on
// row 2.
TEST(TagsTest, NextAndPreviousTaggedWithoutTags) {
  BrowserSession session(PlainHeaders(30));
  session.keys().Char('N').Key(key::kCtrlLeft);
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Shown("Sorry, there are no tagged messages."));
  EXPECT_EQ(session.Beeps(), 2);
  EXPECT_EQ(session.BarRow(), 2);
}

TEST(TagsTest, NextAndPreviousTaggedWalkTheTags) {
  BrowserSession session(PlainHeaders(60));
  // The tags are set in the list before Run, so the bar is still on message 1 when the first N is
  // handled.
  MsgList& list = session.ctx().list;
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    if (list[n].msgnum == 5 || list[n].msgnum == 40)
      list.SetTag(n, true);
  }
  std::vector<long> visited;
  std::vector<int> bars;
  // Queues a snapshot behind the keys given so far; nothing is recorded until Run plays the
  // script. The captures are references, so the vectors must outlive Run.
  auto note = [&] {
    session.keys().Then([&] {
      visited.push_back(Highlighted(session.Live()));
      bars.push_back(BarRowOf(session.Live()));
    });
  };
  session.keys().Char('N');
  note();
  session.keys().Key(key::kCtrlRight);
  note();
  session.keys().Char('N');  // none after 40
  note();
  session.keys().Char('P');
  note();
  session.keys().Char('P');  // none before 5
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(visited, (std::vector<long>{5, 40, 40, 5}));
  // Message 5 is on row 6 of the first page. For 40 the bar is on row 12, so that page begins with
  // 30. A failed search repeats the previous row, which shows that neither page nor bar moved.
  EXPECT_EQ(bars, (std::vector<int>{6, 12, 12, 6}));
  EXPECT_TRUE(session.Shown("No more tagged messages."));
  EXPECT_EQ(session.Beeps(), 2);
  EXPECT_EQ(Highlighted(session.display().image()), 5);
}

TEST(TagsTest, HighlightedMessageIsFoundByItsRowNotByItsNumber) {
  // Two records carry the number 7 (a damaged base); Space on the second
  // must tag the second.
  std::vector<MsgHdr> headers = PlainHeaders(30);
  // Records count from 0, so this is the eighth message, and records 6 and 7 now both carry the
  // number 7. Seven steps down put the bar on row 9, which is record 7.
  headers[7].msgnum = 7;
  BrowserSession session(headers);
  for (int i = 0; i < 7; ++i)
    session.keys().Key(key::kDown);
  session.keys().Key(key::kSpace);
  EXPECT_FALSE(session.Run());
  const MsgList& list = session.ctx().list;
  // Message numbers could not tell the two apart, so the check collects record numbers.
  std::vector<std::uint32_t> tagged_records;
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    if (list[n].tag)
      tagged_records.push_back(list[n].recno);
  }
  EXPECT_EQ(tagged_records, (std::vector<std::uint32_t>{7}));
  EXPECT_EQ(session.Text(80, 9, 1), "\x11");
  EXPECT_EQ(session.Text(80, 8, 1), " ");
}

}  // namespace
}  // namespace tessel::testing

namespace tessel::testing {
namespace {

// A scan leaves its box and the dimmed list on the screen and then redraws
// the page; on a short list the rows after its end must come back blank.
TEST(TagsTest, RedrawAfterAScanLeavesNoBoxBelowAShortList) {
  BrowserSession session(PlainHeaders(10));
  session.keys().Then([&] {
    session.ctx().list_control->ShowSearchStatus();
    session.ctx().screen.DrawBox(20, 11, 60, 15, true);
  });
  session.keys().Char('I');
  EXPECT_FALSE(session.Run());
  for (int row = 2; row <= 11; ++row) {
    EXPECT_EQ(session.Text(80, row, 1), "\x11") << row;
    EXPECT_EQ(session.Attr(7, row), row == 2 ? 0x4E : 0x1E) << row;  // the bar on row 2
  }
  for (int row = 12; row <= 24; ++row) {
    EXPECT_EQ(session.Row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(session.Attr(30, row), 0x1E) << row;
  }
  EXPECT_EQ(session.Text(59, 25, 5), "   10");
}

}  // namespace
}  // namespace tessel::testing
