/*
 * Runs the whole program with a help argument and examines the screen it leaves behind. Each test
 * queues its keys before Run, because the help screen waits for one, and then reads text, colour
 * attributes and the message line from the harness display. No configuration or message base is
 * written, so the tests also show that help works without either.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "tests/support/program_harness.h"

namespace tessel::testing {
namespace {

// Both modes share this setup; only the monochrome test passes true.
HarnessOptions NoFiles(bool monochrome = false) {
  HarnessOptions options;
  options.write_base = false;  // no configuration, no base
  options.monochrome = monochrome;
  return options;
}

TEST(HelpScreen, TextsWithoutAnyConfiguration) {
  ProgramHarness h(NoFiles());
  h.input().Char('x');
  EXPECT_EQ(h.Run({"-?"}), 0);
  const std::vector<std::string> expected = {
      "[Summary of commandline parameters]",
      "",
      "-? or -help  display this help screen",
      "-date        check messagebase for dubiously dated messages",
      "-log         log the program's activity to FrontDoor's logfile",
      "-nomouse     disable mouse support in pulldown menu",
      "-quiet       suppress sounds; override audio settings of FD's setup",
      "-ro          open messagebase files in \"read only/deny none\" mode",
      "-slow        slow reading of index if messagebase > 21.000 messages",
      "-p<path>     open alternate Msg*.Bbs files in subdirectory <path>",
      "             if <path> is empty the current subdirectory will be used",
      "",
  };
  // The twelve texts fill rows 4 to 15, starting at column 6.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int row = 4 + static_cast<int>(i);
    const std::string text = h.display().Text(row, 6, 70);
    EXPECT_EQ(text.substr(0, expected[i].size()), expected[i]) << "row " << row;
    // Row 4 is left out because the title is set into the top line of the frame, which goes on
    // behind it. On the other rows nothing but blanks may follow the text. For an empty text
    // find_last_not_of gives npos, and npos + 1 wraps to 0, the expected size.
    if (row > 4) {
      EXPECT_EQ(text.find_last_not_of(' ') + 1, expected[i].size()) << "row " << row;
    }
  }
  EXPECT_EQ(h.display().Text(20, 6, 49), "Netmail is always welcome.          Tessel, 2:2/0");
  EXPECT_EQ(h.display().Text(19, 6, 70), std::string(70, ' '));
  // The frame: corners at columns 4 and 76 of rows 4 and 21.
  EXPECT_EQ(h.display().image().At(4, 4).ch, 0xDA);
  // At takes the column first, whereas Text takes the row first.
  EXPECT_EQ(h.display().image().At(76, 4).ch, 0xBF);
  EXPECT_EQ(h.display().image().At(4, 21).ch, 0xC0);
  EXPECT_EQ(h.display().image().At(76, 21).ch, 0xD9);
  EXPECT_EQ(h.MessageLine(), "Press any key to continue.");
  EXPECT_EQ(h.Row(1).substr(0, 15), " Tessel [2.25] ");
  // The single queued key was consumed, and the message list was never filled.
  EXPECT_TRUE(h.input().empty());
  EXPECT_TRUE(h.ctx().list.empty());
}

TEST(HelpScreen, OptionWordsHighlightedInColour) {
  ProgramHarness h(NoFiles());
  h.input().Char('x');
  h.Run({"-help"});
  const std::uint8_t dialog = h.ctx().colours().DialogColour;
  struct Word {
    int col, row, length;
  };
  // Columns count from the dash or bracket at column 6, so a word starts at 7. Row 6 has two
  // words: the question mark at 7 and "help" at 13, behind "-? or -".
  const std::vector<Word> words = {{7, 4, 33}, {7, 6, 1},  {13, 6, 4}, {7, 7, 4},  {7, 8, 3},
                                   {7, 9, 7},  {7, 10, 5}, {7, 11, 2}, {7, 12, 4}, {7, 13, 1}};
  for (const Word& w : words) {
    SCOPED_TRACE("row " + std::to_string(w.row) + " col " + std::to_string(w.col));
    // The cells on both sides must have the plain dialog colour, which pins the highlight to the
    // exact length of the word.
    EXPECT_EQ(h.display().Attr(w.col - 1, w.row), dialog);
    for (int c = w.col; c < w.col + w.length; ++c)
      EXPECT_EQ(h.display().Attr(c, w.row), 0x34);
    EXPECT_EQ(h.display().Attr(w.col + w.length, w.row), dialog);
  }
  EXPECT_EQ(h.display().Attr(6, 4), dialog);   // the "[" of the title
  EXPECT_EQ(h.display().Attr(40, 4), dialog);  // the "]"
}

TEST(HelpScreen, MonochromeShowsNoHighlights) {
  ProgramHarness h(NoFiles(true));
  h.input().Char('x');
  h.Run({"/?"});
  const std::uint8_t dialog = h.ctx().colours().DialogColour;
  // Columns 6 to 40 cover the title with both its brackets, and the check below the loop takes the
  // first letter of -date.
  for (int c = 6; c <= 40; ++c)
    EXPECT_EQ(h.display().Attr(c, 4), dialog);
  EXPECT_EQ(h.display().Attr(7, 7), dialog);
}

TEST(HelpScreen, UnknownArgumentAloneShowsIt) {
  ProgramHarness h(NoFiles());
  h.input().Char('x');
  h.Run({"-foo"});
  EXPECT_EQ(h.display().Text(4, 6, 35), "[Summary of commandline parameters]");
}

TEST(HelpScreen, ControlBreakWhileWaitingEndsThroughTheFatalPath) {
  ProgramHarness h(NoFiles());
  // The break comes first in the queue, so it is what ends the wait, not the character behind it.
  h.input().Break().Char('x');
  EXPECT_EQ(h.Run({"-?"}), 0);
  EXPECT_EQ(h.MessageLine(), "Control-Break was pressed");
  // The desktop is back under the message.
  EXPECT_EQ(h.display().Text(4, 6, 35), std::string(35, '\xB0'));
}

}  // namespace
}  // namespace tessel::testing
