/*
 * Drives Screen through its drawing calls and checks the 80 by 25 cell image they leave behind.
 * Columns and rows count from 1, and a cell is a character plus an attribute byte. Most tests draw
 * into the live image and read it back without presenting it, comparing single cells or, where
 * stray writes matter, a dump of the whole image with one built by hand. The display and the
 * virtual clock matter where cursor shapes, flashing or throttled presents are checked, and time
 * moves there without real waiting.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"

namespace tessel {
namespace {

// 25 text rows, each followed by its attributes, so a failed comparison
// shows where the screen went wrong.
std::string DumpOf(const ScreenBuffer& image) {
  // A display of its own keeps the dump from adding to the presents counted by the fixture's
  // display_.
  HeadlessDisplay d;
  d.Present(image);
  return d.Dump();
}

ScreenBuffer Filled(std::uint8_t ch, std::uint8_t attr) {
  ScreenBuffer b;
  b.Fill(Cell{ch, attr});
  return b;
}

class ScreenTest : public ::testing::Test {
 protected:
  HeadlessDisplay display_;
  VirtualClock clock_;
  // Built from the two members above, so it must stay declared after them: members are initialised
  // in declaration order.
  Screen screen_{display_, clock_};
};

TEST_F(ScreenTest, WriteAtRunsOnToTheNextRowAndStopsAtTheLastCell) {
  screen_.live() = Filled('.', 0x07);
  // Columns 78 to 80 take "abc", and "de" runs on into columns 1 and 2 of row 2.
  screen_.WriteAt(78, 1, "abcde", 0x1E);
  // Only two cells are left from column 79 of the last row, so "z" is dropped and does not wrap to
  // the top.
  screen_.WriteAt(79, 25, "xyz", 0x4F);
  ScreenBuffer expected = Filled('.', 0x07);
  expected.At(78, 1) = {'a', 0x1E};
  expected.At(79, 1) = {'b', 0x1E};
  expected.At(80, 1) = {'c', 0x1E};
  expected.At(1, 2) = {'d', 0x1E};
  expected.At(2, 2) = {'e', 0x1E};
  expected.At(79, 25) = {'x', 0x4F};
  expected.At(80, 25) = {'y', 0x4F};
  EXPECT_EQ(DumpOf(screen_.live()), DumpOf(expected));
}

TEST_F(ScreenTest, WriteAtOutsideTheScreenNeverWritesOutOfBounds) {
  screen_.live() = Filled('.', 0x07);
  // Rows 0, 26 and 99 do not exist, so these three calls must leave the image as it was filled.
  screen_.WriteAt(1, 0, "above", 0x1E);
  screen_.WriteAt(1, 26, "below", 0x1E);
  screen_.WriteAt(1, 99, "far below", 0x1E);
  // The text is laid out from column -2, so a, b and c fall on columns -2, -1 and 0, and d is the
  // first to meet a cell.
  screen_.WriteAt(-2, 3, "abcd", 0x1E);                // only the cell in column 1 exists
  // Starting in column 1, the 80 characters that remain fill row 5 exactly. Without the cut the
  // other 20 would run on into row 6, which the dump expects untouched.
  screen_.WriteAt(1, 5, std::string(100, 'L'), 0x1F);  // cut to 80
  ScreenBuffer expected = Filled('.', 0x07);
  expected.At(1, 3) = {'d', 0x1E};
  for (int c = 1; c <= 80; ++c)
    expected.At(c, 5) = {'L', 0x1F};
  EXPECT_EQ(DumpOf(screen_.live()), DumpOf(expected));
}

TEST_F(ScreenTest, WriteIntoImageLeavesTheLiveScreenAlone) {
  ScreenBuffer image = Filled(' ', 0x07);
  const ScreenBuffer before = screen_.live();
  // Called without an object: the target is the image passed in, and the run-on from column 80 to
  // the next row works there as on the live screen.
  Screen::WriteIntoImage(image, 80, 3, "ab", 0x70);
  EXPECT_EQ(image.At(80, 3), (Cell{'a', 0x70}));
  EXPECT_EQ(image.At(1, 4), (Cell{'b', 0x70}));
  EXPECT_EQ(screen_.live(), before);
}

TEST_F(ScreenTest, SetAttributesKeepsCharactersAndClips) {
  screen_.WriteAt(1, 2, "hello", 0x07);
  // The arguments are first column, last column and row, both columns included: 2 to 4 change,
  // while 1 and 5 keep 07h.
  screen_.SetAttributes(2, 4, 2, 0x4F);
  EXPECT_EQ(screen_.TextAt(1, 2, 5), "hello");
  const std::uint8_t expected[] = {0x07, 0x4F, 0x4F, 0x4F, 0x07};
  for (int c = 1; c <= 5; ++c)
    EXPECT_EQ(screen_.AttributeAt(c, 2), expected[c - 1]) << c;
  const ScreenBuffer before = screen_.live();
  screen_.SetAttributes(1, 80, 0, 0x4F);
  screen_.SetAttributes(1, 80, 26, 0x4F);
  EXPECT_EQ(screen_.live(), before);
  // The range is clipped to columns 1 to 80. Row 4 is checked as well because, unlike text, a
  // range that is too long must not run on into the next row.
  screen_.SetAttributes(-5, 200, 3, 0x4F);
  EXPECT_EQ(screen_.AttributeAt(1, 3), 0x4F);
  EXPECT_EQ(screen_.AttributeAt(80, 3), 0x4F);
  EXPECT_EQ(screen_.AttributeAt(1, 4), 0x07);
}

TEST_F(ScreenTest, SetBackgroundKeepsForegroundAndBlink) {
  struct Case {
    std::uint8_t before;
    int colour;
    std::uint8_t after;
  };
  // The colour replaces bits 4 to 6; bit 7 and the low four bits stay. For 9Ch and colour 4, the
  // kept bits are 8Ch and the new ones 40h, which gives CCh.
  const Case cases[] = {
      {0x9C, 4, 0xCC}, {0x70, 2, 0x20}, {0x1F, 7, 0x7F}, {0xFF, 0, 0x8F}, {0x07, 1, 0x17},
  };
  for (const Case& c : cases) {
    screen_.SetAttributes(10, 12, 7, c.before);
    // Column 10 is left out of the range so that it shows the attribute from before the call.
    screen_.SetBackground(11, 12, 7, c.colour);
    EXPECT_EQ(screen_.AttributeAt(10, 7), c.before);
    EXPECT_EQ(screen_.AttributeAt(11, 7), c.after) << std::hex << int{c.before} << " " << c.colour;
    EXPECT_EQ(screen_.AttributeAt(12, 7), c.after);
  }
}

TEST_F(ScreenTest, TextAtReadsOnAcrossTheRowEnd) {
  screen_.WriteAt(78, 10, "12345", 0x07);
  EXPECT_EQ(screen_.TextAt(78, 10, 5), "12345");
  // Two cells remain from column 79 of row 25, so the result has two characters although ten were
  // asked for.
  EXPECT_EQ(screen_.TextAt(79, 25, 10), "  ");  // stops at the last cell
  // Zero stands for a position outside the image; an untouched cell would give 07h.
  EXPECT_EQ(screen_.AttributeAt(0, 1), 0);      // outside: no cell
  EXPECT_EQ(screen_.AttributeAt(81, 25), 0);
}

TEST_F(ScreenTest, FillAreaCoversTheRectangleAndClips) {
  screen_.live() = Filled('.', 0x07);
  // The corners are inclusive and given as left, top, right, bottom: columns 3 to 5 of rows 2 and
  // 3.
  screen_.FillArea(3, 2, 5, 3, '#', 0x1E);
  // Right 90 and bottom 40 are clipped to 80 and 25, which leaves the four cells of the lower
  // right corner.
  screen_.FillArea(79, 24, 90, 40, '*', 0x70);
  ScreenBuffer expected = Filled('.', 0x07);
  for (int r = 2; r <= 3; ++r)
    for (int c = 3; c <= 5; ++c)
      expected.At(c, r) = {'#', 0x1E};
  for (int r = 24; r <= 25; ++r)
    for (int c = 79; c <= 80; ++c)
      expected.At(c, r) = {'*', 0x70};
  EXPECT_EQ(DumpOf(screen_.live()), DumpOf(expected));
}

TEST_F(ScreenTest, ScrollAreaMovesOnlyTheRectangle) {
  screen_.live() = Filled('.', 0x07);
  for (int r = 1; r <= 5; ++r)
    screen_.WriteAt(1, r, std::string(4, static_cast<char>('0' + r)), 0x07);
  // rows "1111".."5555" in columns 1-4; scroll columns 2-3 of rows 2-4.
  screen_.ScrollArea(2, 2, 3, 4, 1, 0x17, false);
  // Scrolled up by one, row 2 takes "33" from row 3, row 3 takes "44" from row 4, and row 4 is
  // blanked between its outer columns. Rows 1 and 5 and columns 1 and 4 show that nothing outside
  // the rectangle moved.
  EXPECT_EQ(screen_.TextAt(1, 1, 5), "1111.");
  EXPECT_EQ(screen_.TextAt(1, 2, 5), "2332.");
  EXPECT_EQ(screen_.TextAt(1, 3, 5), "3443.");
  EXPECT_EQ(screen_.TextAt(1, 4, 5), "4  4.");
  EXPECT_EQ(screen_.TextAt(1, 5, 5), "5555.");
  // The freed line gets the attribute passed in, while the moved cells bring their own 07h along.
  EXPECT_EQ(screen_.AttributeAt(2, 4), 0x17);
  EXPECT_EQ(screen_.AttributeAt(2, 3), 0x07);

  // With the last argument true the lines move down. By two, the "33" of row 2 lands in row 4, and
  // rows 2 and 3 are blanked.
  screen_.ScrollArea(2, 2, 3, 4, 2, 0x1E, true);
  EXPECT_EQ(screen_.TextAt(1, 2, 5), "2  2.");
  EXPECT_EQ(screen_.TextAt(1, 3, 5), "3  3.");
  EXPECT_EQ(screen_.TextAt(1, 4, 5), "4334.");

  screen_.ScrollArea(1, 1, 4, 5, 0, 0x70, false);  // no lines: blank it
  for (int r = 1; r <= 5; ++r)
    EXPECT_EQ(screen_.TextAt(1, r, 5), "    .") << r;
  EXPECT_EQ(screen_.AttributeAt(4, 5), 0x70);
}

// A tilde takes up no cell; it switches between the normal and the highlight attribute, starting
// from normal.
TEST_F(ScreenTest, WriteMarkedSwitchesAttributesAtEachTilde) {
  constexpr std::uint8_t H = 0x74;
  constexpr std::uint8_t N = 0x70;
  struct Case {
    const char* text;
    const char* shown;
    std::vector<std::uint8_t> attrs;
  };
  const Case cases[] = {
      {"~a~b", "ab", {H, N}},
      {"~~", "", {}},
      {"plain", "plain", {N, N, N, N, N}},
      {"a~bc", "abc", {N, H, H}},  // unbalanced: the rest stays highlighted
      {"[~esc~] x", "[esc] x", {N, H, H, H, N, N, N}},
  };
  for (const Case& c : cases) {
    screen_.live() = Filled('.', 0x07);
    // Neither H nor N, so the check at the end of the loop would notice if WriteMarked left one of
    // its attributes behind as the text colour.
    screen_.set_text_colour(0x31);
    screen_.WriteMarked(5, 25, c.text, H, N);
    const std::string shown = c.shown;
    // One cell more than the shown text is read. The "." there proves that neither a tilde nor a
    // trailing blank was written, also for "~~", which shows nothing.
    EXPECT_EQ(screen_.TextAt(5, 25, static_cast<int>(shown.size()) + 1), shown + ".") << c.text;
    for (std::size_t i = 0; i < c.attrs.size(); ++i) {
      EXPECT_EQ(screen_.AttributeAt(5 + static_cast<int>(i), 25), c.attrs[i]) << c.text << " " << i;
    }
    EXPECT_EQ(screen_.AttributeAt(5 + static_cast<int>(shown.size()), 25), 0x07) << c.text;
    EXPECT_EQ(screen_.text_colour(), 0x31);
  }
}

TEST_F(ScreenTest, WriteMarkedMenuLine) {
  screen_.WriteMarked(2, 1, "~F~ile   ~E~dit   ~S~earch", 0x74, 0x70);
  EXPECT_EQ(screen_.TextAt(2, 1, 20), "File   Edit   Search");
  EXPECT_EQ(screen_.AttributeAt(2, 1), 0x74);
  EXPECT_EQ(screen_.AttributeAt(3, 1), 0x70);
  // Columns count shown characters, not tildes: "File" and three blanks fill columns 2 to 8, so E
  // stands in 9.
  EXPECT_EQ(screen_.AttributeAt(9, 1), 0x74);   // E
  EXPECT_EQ(screen_.AttributeAt(16, 1), 0x74);  // S
  EXPECT_EQ(screen_.AttributeAt(17, 1), 0x70);
}

// The example box: x1 = 2, y1 = 2, x2 = 33, y2 = 16 with a shadow.
TEST_F(ScreenTest, DrawBoxWithShadowAtTheExampleCoordinates) {
  screen_.live() = Filled('x', 0x1E);
  screen_.set_text_colour(0x31);
  screen_.DrawBox(2, 2, 33, 16, true);

  ScreenBuffer expected = Filled('x', 0x1E);
  // The box clears one column beyond its frame on both sides, here 1 and 34, but no extra row
  // above or below.
  for (int r = 2; r <= 16; ++r)
    for (int c = 1; c <= 34; ++c)
      expected.At(c, r) = {' ', 0x31};
  // Only the character is set, so the frame keeps the text colour 31h laid down by the clearing
  // loop.
  for (int c = 3; c <= 32; ++c) {
    expected.At(c, 2).ch = 0xC4;
    expected.At(c, 16).ch = 0xC4;
  }
  for (int r = 3; r <= 15; ++r) {
    expected.At(2, r).ch = 0xB3;
    expected.At(33, r).ch = 0xB3;
  }
  expected.At(2, 2).ch = 0xDA;
  expected.At(33, 2).ch = 0xBF;
  expected.At(2, 16).ch = 0xC0;
  expected.At(33, 16).ch = 0xD9;
  // Shadow over 1Eh is 07h; characters stay.
  for (int r = 3; r <= 17; ++r)
    expected.At(35, r).attr = expected.At(36, r).attr = 0x07;
  // The shadow is the cleared area, columns 1 to 34 and rows 2 to 16, moved two columns right and
  // one row down. What shows of it is columns 35 and 36 of rows 3 to 17 and this strip below the
  // box.
  for (int c = 3; c <= 34; ++c)
    expected.At(c, 17).attr = 0x07;
  EXPECT_EQ(DumpOf(screen_.live()), DumpOf(expected));
}

TEST_F(ScreenTest, ShadowOverGreyIsDarkGrey) {
  screen_.live() = Filled('x', 0x07);
  screen_.set_text_colour(0x4F);
  screen_.DrawBox(10, 5, 20, 8, true);
  // The cleared area is columns 9 to 21, so the shadow starts at column 22, one row below the top.
  // Over 07h a shadow of 07h could not be seen, hence 08h.
  EXPECT_EQ(screen_.AttributeAt(22, 6), 0x08);
  EXPECT_EQ(screen_.AttributeAt(23, 9), 0x08);
  EXPECT_EQ(screen_.AttributeAt(11, 9), 0x08);
  EXPECT_EQ(screen_.AttributeAt(10, 9), 0x07);  // left of the shadow
  EXPECT_EQ(screen_.AttributeAt(22, 5), 0x07);  // above it
  EXPECT_EQ(screen_.TextAt(22, 6, 2), "xx");
}

TEST_F(ScreenTest, BoxWithoutShadowAndAtTheScreenEdge) {
  screen_.live() = Filled('x', 0x1E);
  screen_.set_text_colour(0x70);
  screen_.DrawBox(1, 23, 80, 25, true);  // frame, clearing and shadow reach past the edge
  // A hex escape takes in all hex digits that follow it, so in these strings each one must be
  // followed by a backslash, a blank or the closing quote.
  EXPECT_EQ(screen_.TextAt(1, 23, 3), "\xDA\xC4\xC4");
  EXPECT_EQ(screen_.TextAt(78, 25, 3), "\xC4\xC4\xD9");
  EXPECT_EQ(screen_.AttributeAt(2, 25), 0x70);

  screen_.live() = Filled('x', 0x1E);
  screen_.DrawBox(5, 5, 8, 7, false);
  EXPECT_EQ(screen_.TextAt(4, 5, 6), " \xDA\xC4\xC4\xBF ");
  EXPECT_EQ(screen_.TextAt(4, 6, 6), " \xB3  \xB3 ");
  EXPECT_EQ(screen_.TextAt(4, 7, 6), " \xC0\xC4\xC4\xD9 ");
  // Column 10 and row 8 are where a shadow would begin, and both keep the old attribute.
  EXPECT_EQ(screen_.AttributeAt(10, 6), 0x1E);
  EXPECT_EQ(screen_.AttributeAt(6, 8), 0x1E);
}

TEST_F(ScreenTest, ShowMessageCentresWithTheOddSpaceOnTheRight) {
  struct Case {
    int length;
    int first_col;
  };
  // The first column is (80 - length) / 2 + 1, rounded down: length 3 gives 38 + 1 = 39 and leaves
  // 38 blanks on the left and 39 on the right. Length 90 is cut to 80 first.
  const Case cases[] = {{80, 1}, {79, 1}, {78, 2}, {3, 39}, {4, 39}, {0, 41}, {90, 1}};
  for (const Case& c : cases) {
    screen_.live() = Filled('.', 0x1E);
    screen_.ShowMessage(std::string(static_cast<std::size_t>(c.length), 'm'));
    const int shown = std::min(c.length, 80);
    std::string row(80, ' ');
    row.replace(static_cast<std::size_t>(c.first_col - 1), static_cast<std::size_t>(shown),
                static_cast<std::size_t>(shown), 'm');
    EXPECT_EQ(screen_.live().RowText(25), row) << c.length;
    // The whole row takes the attribute, not just the text. ASSERT stops at the first wrong column
    // instead of reporting up to 80 of them.
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(screen_.AttributeAt(col, 25), 0x70) << col;
    EXPECT_EQ(screen_.live().RowText(24), std::string(80, '.'));
  }
}

TEST_F(ScreenTest, ShowBoxMessageDrawsACentredDialogBox) {
  screen_.live() = Filled('x', 0x1E);
  screen_.set_text_colour(0x17);
  // The frame stands two columns outside the text, which fills 38 to 42. Clearing takes in columns
  // 35 and 45, so the shadow starts at 46.
  screen_.ShowBoxMessage("Hello");  // n = 5: text column 38, box 36..44
  EXPECT_EQ(screen_.TextAt(35, 16, 11), " \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF ");
  EXPECT_EQ(screen_.TextAt(35, 17, 11), " \xB3 Hello \xB3 ");
  EXPECT_EQ(screen_.TextAt(35, 18, 11), " \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9 ");
  EXPECT_EQ(screen_.AttributeAt(38, 17), 0x31);
  EXPECT_EQ(screen_.AttributeAt(35, 16), 0x31);
  EXPECT_EQ(screen_.AttributeAt(46, 17), 0x07);  // shadow
  EXPECT_EQ(screen_.AttributeAt(37, 19), 0x07);
  // The box is drawn in 31h, yet the caller's text colour is back afterwards.
  EXPECT_EQ(screen_.text_colour(), 0x17);
}

// Records the attribute of one cell at each present, with the time.
class RecordingDisplay : public HeadlessDisplay {
 public:
  // The clock is kept by reference, so it must outlive the display; the test declares it first.
  RecordingDisplay(const Clock& clock, int col, int row) : clock_(clock), col_(col), row_(row) {}
  void Present(const ScreenBuffer& screen) override {
    HeadlessDisplay::Present(screen);
    seen.push_back({clock_.MonotonicMs(), screen.At(col_, row_).attr});
  }
  std::vector<std::pair<std::uint64_t, std::uint8_t>> seen;

 private:
  const Clock& clock_;
  int col_;
  int row_;
};

TEST(FlashCells, FlashesThenSetsTheAttributeReadTwoColumnsIn) {
  VirtualClock clock;
  RecordingDisplay display(clock, 10, 5);
  Screen screen(display, clock);
  screen.SetAttributes(10, 14, 5, 0x17);
  // Column 12 differs from its neighbours so that the test can tell which column the final
  // attribute is read from.
  screen.SetAttributes(12, 12, 5, 0x1E);
  screen.FlashCells(10, 14, 5);
  using Seen = std::vector<std::pair<std::uint64_t, std::uint8_t>>;
  // The alert attribute is presented at 0 ms and the final one at 150 ms. The recorded cell,
  // column 10, held 17h before and ends as 1Eh, taken from column 12.
  EXPECT_EQ(display.seen, (Seen{{0, 0x4F}, {150, 0x1E}}));
  // A second wait of 150 ms follows the second present before the call returns.
  EXPECT_EQ(clock.MonotonicMs(), 300u);
  for (int c = 10; c <= 14; ++c)
    EXPECT_EQ(screen.AttributeAt(c, 5), 0x1E) << c;
  EXPECT_EQ(screen.AttributeAt(15, 5), 0x07);
}

TEST_F(ScreenTest, ProgressBarAtStartMiddleAndEnd) {
  struct Case {
    long done;
    long total;
    const char* figure;  // columns 1-4
    int bar;
  };
  const Case cases[] = {
      {0, 10, "  0%", 0},     {1, 2, " 50%", 35},  // 34.5 rounds up
      {1, 3, " 33%", 23},                          // 23.0
      {2, 3, " 67%", 46},                          // 66.7 and 46.0
      {199, 200, "  0%", 69},                      // 99.5 rounds to 100: no figure
      {10, 10, "  0%", 69},                        // full: no figure, the frame's stays
      {15, 10, "  0%", 69},                        // past the total: still just full
  };
  for (const Case& c : cases) {
    // The frame is drawn afresh for each case, because a step without a figure leaves the one
    // already there.
    screen_.ProgressFrame();
    screen_.ProgressStep(c.done, c.total);
    // The row adds up to 80: four columns of figure, a blank, 69 bar cells in columns 6 to 74, and
    // six for " 100% ".
    const std::string expected =
        std::string(c.figure) + " " + std::string(static_cast<std::size_t>(c.bar), '\xB1') +
        std::string(static_cast<std::size_t>(69 - c.bar), '\xB0') + " 100% ";
    EXPECT_EQ(screen_.live().RowText(25), expected) << c.done << "/" << c.total;
    for (int col = 1; col <= 80; ++col) {
      const bool in_bar = col >= 6 && col < 6 + c.bar;
      ASSERT_EQ(screen_.AttributeAt(col, 25), in_bar ? 0x74 : 0x70) << c.done << " col " << col;
    }
  }
}

TEST_F(ScreenTest, ProgressStepKeepsTheFigureOfTheLastStep) {
  screen_.ProgressFrame();
  screen_.ProgressStep(5, 10);
  // A full bar writes no figure, so the 50% from the step before remains.
  screen_.ProgressStep(10, 10);
  EXPECT_EQ(screen_.live().RowText(25, 1, 5), " 50% ");
  screen_.ProgressStep(1, 0);  // no total: nothing to show
  EXPECT_EQ(screen_.live().RowText(25, 1, 5), " 50% ");
}

TEST(ScreenScheme, MonochromeDisplayGetsTheMonochromeColumn) {
  VirtualClock clock;
  HeadlessDisplay mono(true);
  Screen screen(mono, clock);
  EXPECT_TRUE(screen.monochrome());
  const ColourScheme& s = screen.colours();
  const std::uint8_t got[] = {s.AlertColour,  s.SpareColour,     s.DialogColour,   s.MarkColour,
                              s.StatusColour, s.StatusHighlight, s.WorkAreaColour, s.ListColour,
                              s.ViewerColour, s.ViewerDimColour};
  // In the order of got above; the two lists are matched by position.
  const std::uint8_t want[] = {0x70, 0x70, 0x70, 0x07, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x07};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(got[i], want[i]) << i;
  screen.ProgressFrame();
  screen.ProgressStep(1, 1);
  // The first bar cell follows the scheme: 70h here, where a colour display gets 74h.
  EXPECT_EQ(screen.AttributeAt(6, 25), 0x70);

  HeadlessDisplay colour(false);
  Screen colour_screen(colour, clock);
  EXPECT_FALSE(colour_screen.monochrome());
  EXPECT_EQ(colour_screen.colours().ListColour, 0x1E);
  EXPECT_EQ(colour_screen.colours().StatusHighlight, 0x74);
}

TEST_F(ScreenTest, CursorShapesGoToTheDisplay) {
  EXPECT_EQ(display_.cursor(), CursorShape::kHidden);
  // No present is made in this test: shape and position reach the display at once.
  screen_.BlockCursor(12, 7);
  EXPECT_EQ(display_.cursor(), CursorShape::kBlock);
  EXPECT_EQ(display_.cursor_col(), 12);
  EXPECT_EQ(display_.cursor_row(), 7);
  screen_.RestoreCursor();
  EXPECT_EQ(display_.cursor(), CursorShape::kHidden);
}

TEST_F(ScreenTest, SaveAndRestoreCopyTheWholeImage) {
  screen_.WriteAt(1, 1, "before", 0x1E);
  const ScreenBuffer saved = screen_.SaveScreen();
  screen_.set_text_colour(0x31);
  // The shadow of this box falls on row 25, so the restore has to bring back more than the box
  // area itself.
  screen_.DrawBox(1, 1, 79, 24, true);
  screen_.RestoreScreen(saved);
  EXPECT_EQ(screen_.live(), saved);
  EXPECT_EQ(screen_.TextAt(1, 1, 6), "before");
}

TEST_F(ScreenTest, PresentThrottledShowsAtMostEvery30Ms) {
  screen_.WriteAt(1, 1, "a", 0x07);
  // The first call goes out although the clock still stands at 0.
  screen_.PresentThrottled();
  EXPECT_EQ(display_.presents(), 1);
  screen_.WriteAt(1, 1, "b", 0x07);
  // At 29 ms the call is dropped, but "b" stays in the live image and goes out with the call at
  // exactly 30 ms.
  clock_.Advance(29);
  screen_.PresentThrottled();
  EXPECT_EQ(display_.presents(), 1);
  EXPECT_EQ(display_.Text(1, 1, 1), "a");
  clock_.Advance(1);
  screen_.PresentThrottled();
  EXPECT_EQ(display_.presents(), 2);
  EXPECT_EQ(display_.Text(1, 1, 1), "b");
  screen_.Present();  // an explicit present always goes out
  EXPECT_EQ(display_.presents(), 3);
}

}  // namespace
}  // namespace tessel
