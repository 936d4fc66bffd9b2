// The viewer and the header dump opened from the header list of a whole
// program on a generated base.
#include <gtest/gtest.h>

#include "browser/main_loop.h"
#include "tests/support/program_harness.h"
#include "ui/numbers.h"

namespace tessel {
namespace {

// The row of the list whose background is red: the highlight bar.
int BarRow(const ScreenBuffer& s) {
  for (int row = 2; row <= 24; ++row) {
    if ((s.At(10, row).attr & 0x70) == 0x40)
      return row;
  }
  return 0;
}

long RowNumber(const ScreenBuffer& s, int row) {
  return std::stol(s.RowText(row, 1, 5));
}

class FromListTest : public ::testing::Test {
 protected:
  void Run(bool shortcuts = false) {
    ASSERT_TRUE(h_.StartUp()) << h_.MessageLine();
    ASSERT_FALSE(h_.ctx().settings.headerview);
    // With shortcuts on, Alt-T shows the text instead of the Tag menu.
    h_.ctx().settings.shortcuts = shortcuts;
    try {
      RunMainLoop(h_.ctx());
    } catch (const ScriptExhausted&) {
    }
  }
  ScreenBuffer Live() { return h_.ctx().screen.live(); }

  tessel::testing::ProgramHarness h_;
};

TEST_F(FromListTest, EnterOpensTheViewerAndEscReturnsOnTheLastShownMessage) {
  ScreenBuffer list_before;
  ScreenBuffer first;
  ScreenBuffer second;
  ScreenBuffer list_after;
  h_.input()
      .Then([&] { list_before = Live(); })
      .Key(key::kEnter)
      .Then([&] { first = Live(); })
      .Key(key::kRight)
      .Then([&] { second = Live(); })
      .Key(key::kEsc)
      .Then([&] { list_after = Live(); });
  Run();

  const int row = BarRow(list_before);
  ASSERT_GT(row, 0);
  const long shown = RowNumber(list_before, row);
  EXPECT_EQ(first.RowText(2, 2, 2 + static_cast<int>(NumberText(shown).size())),
            "[" + NumberText(shown) + "]");
  EXPECT_EQ(first.RowText(7), std::string(80, '\xC4'));
  // The next message of the list, shown whatever its flags.
  const long next = RowNumber(list_before, row + 1);
  EXPECT_EQ(second.RowText(2, 2, 2 + static_cast<int>(NumberText(next).size())),
            "[" + NumberText(next) + "]");
  EXPECT_EQ(h_.ctx().current_header.msgnum, next);
  // Back in the list, the bar stands on the message shown last.
  const int after = BarRow(list_after);
  ASSERT_GT(after, 0);
  EXPECT_EQ(RowNumber(list_after, after), next);
  EXPECT_EQ(list_after.RowText(1, 5, 1), "#");
}

TEST_F(FromListTest, AltTOpensTheViewerAndAltHTheHeaderDump) {
  ScreenBuffer viewer;
  ScreenBuffer dump;
  h_.input()
      .Key(key::kAltT)
      .Then([&] { viewer = Live(); })
      .Key(key::kEsc)
      .Key(key::kAltH)
      .Then([&] { dump = Live(); })
      .Char('N');
  Run(true);
  EXPECT_EQ(viewer.RowText(3, 2, 5), "From:");
  EXPECT_EQ(dump.RowText(7, 7, 21), "[hex dump of header #");
  EXPECT_EQ(dump.RowText(25, 25, 33), "of record fields in header [Y,n]?");
}

}  // namespace
}  // namespace tessel
