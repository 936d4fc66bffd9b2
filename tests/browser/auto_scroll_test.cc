// Automatic scrolling: its speeds, its stop, and the end of the list.
#include <gtest/gtest.h>

#include "browser_session.h"

namespace tessel::testing {
namespace {

TEST(AutoScrollTest, DigitSetsTheDelayAndEscStopsWhereItIs) {
  BrowserSession session(PlainHeaders(100));
  std::string prompt;
  session.keys().Key(key::kCtrlPgDn);
  session.keys().Then([&] { prompt = session.Live().RowText(25, 1, 46); });
  // 500 ms steps for a second, then "4": 125 ms steps for a second, then Esc.
  session.keys().DelayMs(1000).Char('4').DelayMs(1000).Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(prompt, " 1..9 adjust speed [esc] stop" + std::string(17, ' '));
  EXPECT_EQ(session.clock().MonotonicMs(), 2000u);
  // Two lines in the first second, one on the digit, eight at 125 ms and
  // one when Esc came: twelve lines moved up.
  EXPECT_EQ(session.RowNumber(2), 13);
  EXPECT_EQ(session.RowNumber(24), 35);
  EXPECT_EQ(session.BarRow(), 2);
  EXPECT_EQ(session.Text(1, 25, 16), "  100 Local chat");
  EXPECT_EQ(session.Text(66, 25, 5), "  100");
}

// Mouse reports wake the wait of a step; the step must still last its delay.
TEST(AutoScrollTest, MouseMotionDoesNotSpeedItUp) {
  auto run = [](bool with_mouse) {
    BrowserSession session(PlainHeaders(100));
    session.keys().Key(key::kCtrlPgDn);
    if (with_mouse) {
      for (int row = 5; row < 15; ++row) {
        MouseState motion;
        motion.col0 = 10;
        motion.row0 = row;
        session.keys().Mouse(motion);
      }
    }
    session.keys().DelayMs(1000).Key(key::kEsc);
    EXPECT_FALSE(session.Run());
    return std::pair(session.RowNumber(2), session.clock().MonotonicMs());
  };
  EXPECT_EQ(run(true), run(false));
}

TEST(AutoScrollTest, AtTheEndTheBarWalksDownAndScrollingEndsByItself) {
  BrowserSession session(PlainHeaders(30));
  session.keys().Key(key::kCtrlPgDn);
  EXPECT_FALSE(session.Run());
  // Seven lines came in, then the bar went row by row to row 24, every step
  // at the slowest speed.
  EXPECT_EQ(session.clock().MonotonicMs(), (7u + 22u) * 500u);
  EXPECT_EQ(session.RowNumber(2), 8);
  EXPECT_EQ(session.RowNumber(24), 30);
  EXPECT_EQ(session.BarRow(), 24);
  EXPECT_EQ(session.Text(1, 25, 16), "   30 Local chat");
}

TEST(AutoScrollTest, UpwardsMirrorsDownwards) {
  BrowserSession session(PlainHeaders(40));
  session.keys().Key(key::kCtrlEnd).Key(key::kCtrlPgUp).DelayMs(1500).Char('x');
  EXPECT_FALSE(session.Run());
  // Page 18..40 at the start; lines at 0, 500, 1000 and 1500 ms.
  EXPECT_EQ(session.RowNumber(2), 14);
  EXPECT_EQ(session.BarRow(), 24);
  EXPECT_EQ(session.RowNumber(24), 36);
}

}  // namespace
}  // namespace tessel::testing
