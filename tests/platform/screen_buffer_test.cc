#include "platform/screen_buffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessel {
namespace {

// Rows 2-24 hold a list of numbered lines starting at `first`; rows 1 and
// 25 a heading and a status line that stay.
ScreenBuffer List(int first, int bar_row = 0) {
  ScreenBuffer screen;
  const std::string heading = "heading";
  for (std::size_t i = 0; i < heading.size(); ++i)
    screen.At(static_cast<int>(i) + 1, 1) = Cell{static_cast<std::uint8_t>(heading[i]), 0x30};
  for (int row = 2; row <= 24; ++row) {
    const std::string text = "line " + std::to_string(first + row - 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen.At(static_cast<int>(i) + 1, row) =
          Cell{static_cast<std::uint8_t>(text[i]),
               row == bar_row ? std::uint8_t{0x70} : std::uint8_t{0x1E}};
    }
  }
  screen.At(1, 25) = Cell{'s', 0x30};
  return screen;
}

TEST(FindRowScrollTest, Table) {
  struct Case {
    const char* name;
    ScreenBuffer before, after;
    std::optional<RowScroll> want;
  };
  ScreenBuffer blank_before;
  ScreenBuffer one_cell = List(1);
  one_cell.At(40, 10) = Cell{'Z', 0x1E};
  const Case cases[] = {
      {"down a line at the bottom", List(1, 24), List(2, 24), RowScroll{2, 23, 1}},
      {"up a line at the top", List(2, 2), List(1, 2), RowScroll{3, 24, -1}},
      {"plain lines up", List(1), List(2), RowScroll{2, 24, 1}},
      {"a new page", List(1), List(24), std::nullopt},
      {"one cell changed", List(1), one_cell, std::nullopt},
      {"nothing changed", List(1), List(1), std::nullopt},
      {"blank to blank", blank_before, ScreenBuffer{}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<RowScroll> got = FindRowScroll(c.before, c.after);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(got->top, c.want->top) << c.name;
      EXPECT_EQ(got->bottom, c.want->bottom) << c.name;
      EXPECT_EQ(got->by, c.want->by) << c.name;
    }
  }
}

// Too few rows that would change are not worth a scroll: two lines moved
// up change three rows (the one they leave too), three lines four.
TEST(FindRowScrollTest, AShortBandIsNoScroll) {
  ScreenBuffer before, after;
  for (int row = 10; row <= 11; ++row) {
    before.At(1, row) = Cell{static_cast<std::uint8_t>('a' + row), 0x07};
    after.At(1, row - 1) = Cell{static_cast<std::uint8_t>('a' + row), 0x07};
  }
  EXPECT_FALSE(FindRowScroll(before, after).has_value());
  before.At(1, 12) = Cell{'q', 0x07};
  after.At(1, 11) = Cell{'q', 0x07};
  EXPECT_TRUE(FindRowScroll(before, after).has_value());
}

}  // namespace
}  // namespace tessel
