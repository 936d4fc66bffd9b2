// Moving through the list headless: lines, pages, first and last, a short
// list, and the number base switch.
#include <gtest/gtest.h>

#include "browser_session.h"

namespace tessel::testing {
namespace {

// Numbers on rows 2..24 of a screen (0 for an empty row).
std::vector<long> PageNumbers(const ScreenBuffer& image) {
  std::vector<long> numbers;
  for (int row = 2; row <= 24; ++row)
    numbers.push_back(RowNumberOf(image, row));
  return numbers;
}

std::vector<long> Range(long from, long to) {
  std::vector<long> out;
  for (long n = from; n <= to; ++n)
    out.push_back(n);
  return out;
}

TEST(NavigationTest, DownMovesTheBarThenScrollsAtRow24) {
  BrowserSession session(PlainHeaders(60));
  int bar_before_scroll = 0;
  for (int i = 0; i < 22; ++i)
    session.keys().Key(key::kDown);
  session.keys().Then([&] { bar_before_scroll = BarRowOf(session.Live()); });
  session.keys().Key(key::kDown).Key(key::kTab);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(bar_before_scroll, 24);
  EXPECT_EQ(PageNumbers(session.display().image()), Range(3, 25));
  EXPECT_EQ(session.BarRow(), 24);
  // The line that came in is drawn whole, with the list colour.
  EXPECT_EQ(session.Text(51, 24, 10), "Subject 25");
  EXPECT_EQ(session.Attr(1, 23), 0x1E);
}

TEST(NavigationTest, UpScrollsBackAtRow2AndStopsAtTheFirstMessage) {
  BrowserSession session(PlainHeaders(60));
  for (int i = 0; i < 25; ++i)
    session.keys().Key(key::kDown);  // page 4..26
  for (int i = 0; i < 23; ++i)
    session.keys().Key(key::kUp);  // bar to row 2, then 1 scroll
  std::vector<long> after_one_scroll;
  session.keys().Then([&] { after_one_scroll = PageNumbers(session.Live()); });
  for (int i = 0; i < 5; ++i)
    session.keys().Key(key::kShiftTab);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(after_one_scroll, Range(3, 25));
  EXPECT_EQ(PageNumbers(session.display().image()), Range(1, 23));
  EXPECT_EQ(session.BarRow(), 2);
}

TEST(NavigationTest, PagesOverlapByOneLineAndEndOnTheLastPage) {
  BrowserSession session(PlainHeaders(60));
  std::vector<std::vector<long>> pages;
  std::vector<int> bars;
  auto note = [&] {
    session.keys().Then([&] {
      pages.push_back(PageNumbers(session.Live()));
      bars.push_back(BarRowOf(session.Live()));
    });
  };
  session.keys().Key(key::kDown).Key(key::kDown).Key(key::kDown);  // bar on row 5
  session.keys().Key(key::kPgDn);
  note();
  session.keys().Key(key::kPgDn);
  note();
  session.keys().Key(key::kPgDn);
  note();
  session.keys().Key(key::kPgUp);
  note();
  session.keys().Key(key::kCtrlHome);
  note();
  session.keys().Key(key::kCtrlEnd);
  note();
  session.keys().Key(key::kHome);
  note();
  session.keys().Key(key::kEnd);
  EXPECT_FALSE(session.Run());
  ASSERT_EQ(pages.size(), 7u);
  EXPECT_EQ(pages[0], Range(23, 45));
  EXPECT_EQ(bars[0], 5);
  // Too few lines for a page from 45: the last page, its last line lit.
  EXPECT_EQ(pages[1], Range(38, 60));
  EXPECT_EQ(bars[1], 24);
  EXPECT_EQ(pages[2], Range(38, 60));  // PgDn on the last page
  EXPECT_EQ(bars[2], 24);
  EXPECT_EQ(pages[3], Range(16, 38));  // the old first line is now the last
  EXPECT_EQ(bars[3], 24);
  EXPECT_EQ(pages[4], Range(1, 23));
  EXPECT_EQ(bars[4], 2);
  EXPECT_EQ(pages[5], Range(38, 60));
  EXPECT_EQ(bars[5], 24);
  EXPECT_EQ(bars[6], 2);
  EXPECT_EQ(session.BarRow(), 24);
}

TEST(NavigationTest, PageUpAtTheTopHighlightsRow2) {
  BrowserSession session(PlainHeaders(60));
  session.keys().Key(key::kDown).Key(key::kDown).Key(key::kPgUp);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(PageNumbers(session.display().image()), Range(1, 23));
  EXPECT_EQ(session.BarRow(), 2);
}

TEST(NavigationTest, ShortListKeepsItsRowsAndStopsAtItsEnd) {
  // Ten messages: a list this short comes from a filter; the page shows
  // rows 2-11 and leaves the rest blank.
  BrowserSession session(PlainHeaders(10));
  std::vector<int> bars;
  auto note = [&] { session.keys().Then([&] { bars.push_back(BarRowOf(session.Live())); }); };
  for (int i = 0; i < 15; ++i)
    session.keys().Key(key::kDown);
  note();
  session.keys().Key(key::kHome).Key(key::kPgDn);
  note();
  session.keys().Key(key::kHome).Key(key::kCtrlEnd);
  note();
  session.keys().Key(key::kCtrlHome).Key(key::kEnd);
  note();
  session.keys().Key(key::kCtrlB);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(bars, (std::vector<int>{11, 11, 11, 11}));
  EXPECT_EQ(session.Text(1, 2, 5), " 0001");
  EXPECT_EQ(session.Text(1, 11, 5), " 000A");
  for (int row = 12; row <= 24; ++row) {
    EXPECT_EQ(session.Row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(session.Attr(1, row), 0x1E) << row;
  }
}

TEST(NavigationTest, NumberBaseSwitchKeepsTheMarksAndRowAttributes) {
  SessionOptions options;
  options.wisdom = true;
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[2].msgattr |= kMsgDeleted;  // row 4 is dim
  headers[3].whofrom = "Johnny";      // row 5 has the handle mark
  BrowserSession session(headers, options);
  session.keys().Key(key::kCtrlB);
  std::string hex_rows;
  session.keys().Then(
      [&] { hex_rows = session.Live().RowText(4, 1, 6) + session.Live().RowText(5, 1, 6); });
  session.keys().Key(key::kCtrlB);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(hex_rows, " 0003  0004?");
  EXPECT_EQ(session.Text(1, 4, 6) + session.Text(1, 5, 6), "    3     4?");
  EXPECT_EQ(session.Attr(1, 4), 0x17);
  EXPECT_EQ(session.Attr(6, 5), 0x1C);
  EXPECT_TRUE(session.ctx().settings.hexnumbers == false);
}

}  // namespace
}  // namespace tessel::testing
