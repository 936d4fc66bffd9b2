// The reporting operations on a started program: log writing and its usable
// flag, the fatal-error path after the log header, warning boxes, sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "core/log.h"
#include "tests/support/program_harness.h"

namespace tessel::testing {
namespace {

// Puts the logfile line directly in front of "[folders]", so it falls in the section before that
// one. StartUp reads the ini, so call this first; an ini without "[folders]" makes insert throw,
// because find then gives npos.
void WithLogFile(ProgramHarness& h) {
  std::string text = h.ReadText(h.ini_path());
  text.insert(text.find("[folders]"), "logfile  = " + h.Path("fd.log") + "\r\n");
  h.WriteText(h.ini_path(), text);
}

// Counts line ends rather than lines: text after the last '\n' adds nothing, so a log cut off in
// its last line gives one less.
int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text)
    lines += c == '\n';
  return lines;
}

TEST(Log, FailedWriteStopsLoggingForGood) {
  ProgramHarness h;
  WithLogFile(h);
  ASSERT_TRUE(h.StartUp({"-log"}));
  ASSERT_TRUE(h.ctx().log.usable);
  LogLine(h.ctx(), "- one");
  // One append fails and the file is sound again afterwards. The third line can therefore be
  // missing only because LogLine looks at the usable flag, not because of a second file error.
  h.files().Add(Fault{FileOp::kAppend, h.Path("fd.log"), PathMatch::kExact, {}, 0, 1, ""});
  LogLine(h.ctx(), "- two");  // this write fails
  EXPECT_FALSE(h.ctx().log.usable);
  LogLine(h.ctx(), "- three");  // the file works again, but logging stays off
  const std::string log = h.ReadText("fd.log");
  // LogLine keeps the two-character marker in front and puts the time after it, so "- one" is
  // stored as "- 10:00:00  one". Searching for the text with its two leading spaces avoids tying
  // this check to the clock.
  EXPECT_NE(log.find("  one\r\n"), std::string::npos);
  EXPECT_EQ(log.find("three"), std::string::npos);
  // Only a new log header makes it usable again.
  LogHeader(h.ctx());
  EXPECT_TRUE(h.ctx().log.usable);
}

// The counterpart of the failed append: when the log can't be opened, that one line is lost but
// the flag stays set, so the next LogLine tries again and succeeds.
TEST(Log, FailedOpenLeavesTheFlag) {
  ProgramHarness h;
  WithLogFile(h);
  ASSERT_TRUE(h.StartUp({"-log"}));
  h.files().Add(Fault{FileOp::kOpen, h.Path("fd.log"), PathMatch::kExact, {}, 0, 1, ""});
  LogLine(h.ctx(), "- lost");
  EXPECT_TRUE(h.ctx().log.usable);
  LogLine(h.ctx(), "- kept");
  const std::string log = h.ReadText("fd.log");
  EXPECT_EQ(log.find("lost"), std::string::npos);
  EXPECT_NE(log.find("- 10:00:00  kept\r\n"), std::string::npos);
}

TEST(Log, FailedCloseOfTheHeaderLeavesLoggingOff) {
  ProgramHarness h;
  WithLogFile(h);
  // The fault has to be in place before StartUp, because the header is written during the start.
  // It hits the close that follows the header.
  h.files().Add(Fault{FileOp::kClose, h.Path("fd.log"), PathMatch::kExact, {}, 0, 1, ""});
  ASSERT_TRUE(h.StartUp({"-log"}));
  EXPECT_FALSE(h.ctx().log.usable);
  // Finish would normally add the "Finished" line; with the flag cleared by the failed close it
  // must leave the log alone.
  h.Finish();
  EXPECT_EQ(h.ReadText("fd.log").find("Finished"), std::string::npos);
}

TEST(FatalError, AfterTheLogHeaderItIsLogged) {
  ProgramHarness h;
  WithLogFile(h);
  ASSERT_TRUE(h.StartUp({"-log"}));
  h.ctx().screen.WriteAt(10, 10, "list", 0x1F);
  // In the harness the end of the run arrives as a RunEnded exception, so control never comes back
  // from FatalError. FAIL catches the case where it does return.
  try {
    FatalError(h.ctx(), "Unable to open file X");
    FAIL() << "FatalError returned";
  } catch (const RunEnded&) {
  }
  EXPECT_EQ(h.MessageLine(), "Unable to open file X");
  // Index 9 of the row string is column 10, where "list" was written above; four 0xB0 shade
  // characters there show that the text was cleared away.
  EXPECT_EQ(h.Row(10).substr(9, 4), "\xB0\xB0\xB0\xB0");  // the desktop is back
  const std::string log = h.ReadText("fd.log");
  EXPECT_NE(log.find("! 10:00:00  Fatal error: Unable to open file X\r\n"), std::string::npos);
  // The stamp is five seconds after the error line, which is the reader's pause. The reported
  // duration is one more than the seconds elapsed: 5 + 1 = 6.
  EXPECT_NE(log.find("+ 10:00:05  Finished after 6 seconds.\r\n"), std::string::npos);
  EXPECT_EQ(CountLines(log), 5);
}

// With the terminal hung up nobody reads the message: the run ends without
// the reader's pause, and the log says so.
TEST(FatalError, WithTheTerminalGoneTheRunEndsWithoutThePause) {
  ProgramHarness h;
  WithLogFile(h);
  ASSERT_TRUE(h.StartUp({"-log"}));
  h.input().HangUp();
  // A wait of zero takes no time on the clock but lets the input side notice the hang-up. The
  // assertion below makes sure FatalError really starts with the terminal gone.
  h.input().Wait(0);
  ASSERT_TRUE(h.input().TerminalGone());
  try {
    FatalError(h.ctx(), "Control-Break was pressed");
    FAIL() << "FatalError returned";
  } catch (const RunEnded&) {
  }
  EXPECT_EQ(h.MessageLine(), "Control-Break was pressed");
  const std::string log = h.ReadText("fd.log");
  // No pause, so the stamp is still 10:00:00, and the duration comes out as 0 + 1 = 1, with
  // "second" in the singular.
  EXPECT_NE(log.find("+ 10:00:00  Finished after 1 second.\r\n"), std::string::npos) << log;
}

TEST(FatalError, AlarmWhenTheHeaderFileClosesOnlyIfSoundsAreAllowed) {
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "sounds allowed");
    ProgramHarness h;
    ASSERT_TRUE(h.StartUp(quiet ? std::vector<std::string>{"-quiet"} : std::vector<std::string>{}));
    // FatalError must find the header file open, as that is the condition under which the alarm
    // obeys -quiet. It also has to close the file, which is checked after the run has ended.
    bool read_write = false;
    ASSERT_TRUE(h.ctx().header_file->OpenForRun(&read_write).ok());
    // Drops whatever sounded during the start, so the count below belongs to FatalError alone: one
    // alarm normally, none with -quiet.
    h.display().ClearSounds();
    try {
      FatalError(h.ctx(), "x");
    } catch (const RunEnded&) {
    }
    EXPECT_FALSE(h.ctx().header_file->is_open());
    EXPECT_EQ(h.display().sounds().size(), quiet ? 0u : 1u);
  }
}

TEST(FatalError, BeforeTheHeaderFileIsOpenTheAlarmSoundsEvenWhenQuiet) {
  HarnessOptions options;
  // Without an ini, and with no setup file written either, the start fails before the header file
  // is opened. At that stage -quiet doesn't hold the alarm back.
  options.write_ini = false;
  ProgramHarness h(options);
  EXPECT_FALSE(h.StartUp({"-quiet"}));
  EXPECT_EQ(h.display().sounds(), std::vector<std::string>{"alarm"});
}

TEST(WarningBox, ReadOnlyBoxTextsLogLineAndRestore) {
  ProgramHarness h;
  WithLogFile(h);
  ASSERT_TRUE(h.StartUp({"-log"}));
  const ScreenBuffer before = h.ctx().screen.live();
  ScreenBuffer shown;
  // The callback runs when the scripted input reaches it, which is while the box waits for its
  // key. Copying the screen there is the way to see the box, since WarningBox has restored the
  // screen by the time it returns.
  h.input().Then([&] { shown = h.ctx().screen.live(); }).Char(' ');
  WarningBox(h.ctx(), WarningKind::kReadOnly);
  const std::uint8_t alert = h.ctx().colours().AlertColour;
  // Mind the argument order: RowText takes row, column, width, while At takes column, row.
  EXPECT_EQ(shown.RowText(8, 19, 10), "Attention:");
  EXPECT_EQ(shown.RowText(10, 19, 45), "The program is currently in \"read only\"-mode.");
  EXPECT_EQ(shown.RowText(14, 19, 40), "\"deny none\" and \"read only access\" mode.");
  EXPECT_EQ(shown.RowText(16, 19, 36), "Any key to acknowledge this warning.");
  // 0xDA and 0xD9 are the upper left and lower right corners of a single-line frame in the DOS
  // character set.
  EXPECT_EQ(shown.At(17, 7).ch, 0xDA);
  EXPECT_EQ(shown.At(65, 17).ch, 0xD9);
  EXPECT_EQ(shown.At(19, 8).attr, alert);
  // Row 12 carries no text in this box, so this cell shows that the empty inside is painted in the
  // alert colour too.
  EXPECT_EQ(shown.At(40, 12).attr, alert);
  EXPECT_EQ(h.ctx().screen.live(), before);
  EXPECT_EQ(h.display().sounds().back(), "alarm");
  EXPECT_NE(h.ReadText("fd.log").find(
                "! 10:00:00  QuickBBS message base opened in \"deny none/read only\" mode\r\n"),
            std::string::npos);
}

// The read-only kind is not in this table; its log line is checked in the test above. The first
// two characters of a table entry are the log marker, and the time goes between them and the rest.
TEST(WarningBox, EveryKindLogsItsLineAndWaitsNinetySecondsAtMost) {
  const std::vector<std::pair<WarningKind, std::string>> kinds = {
      {WarningKind::kNoComspec, "? Missing the \"COMSPEC\" environment variable"},
      {WarningKind::kSwapFailed, "? Unable to swap to EMS or harddisk"},
      {WarningKind::kDoubleDos, "! This program should not be used with DoubleDOS"},
      {WarningKind::kNoHexMemory, "? Not enough memory to view message text in hex"},
      {WarningKind::kNoTempFile,
       "? Unable to create temporary file in \"TEMP\" or \"TMP\" subdirectory"},
  };
  for (const auto& [kind, line] : kinds) {
    SCOPED_TRACE(line);
    ProgramHarness h;
    WithLogFile(h);
    ASSERT_TRUE(h.StartUp({"-log", "-quiet"}));
    const std::uint64_t start = h.clock().MonotonicMs();
    // The key would come after 100 seconds, so a wait that ends at exactly 90000 ms was ended by
    // the time limit and not by the key.
    h.input().DelayMs(100000).Char(' ');  // no key within the ninety seconds
    WarningBox(h.ctx(), kind);
    EXPECT_EQ(h.clock().MonotonicMs() - start, 90000u);
    EXPECT_TRUE(h.display().sounds().empty());
    const std::string log = h.ReadText("fd.log");
    // "? Missing ..." is looked up as "? 10:00:00  Missing ...". The unchanged time shows the line
    // is logged before the wait; afterwards it would read 10:01:30.
    EXPECT_NE(log.find(line.substr(0, 2) + "10:00:00  " + line.substr(2) + "\r\n"),
              std::string::npos)
        << log;
  }
}

TEST(WarningBox, EveryKindDrawsItsFrameAndLinesWhereTheyBelong) {
  struct Line {
    int col, row;
    std::string text;
  };
  // The four numbers are the cells of the frame's own corners, so the text lies strictly between
  // them.
  struct Box {
    WarningKind kind;
    int col1, row1, col2, row2;
    std::vector<Line> lines;
  };
  const std::vector<Box> boxes = {
      {WarningKind::kNoComspec,
       8,
       9,
       74,
       15,
       {{10, 10, "The \"COMSPEC\" environment variable is required to shell to DOS."},
        {12, 11, "Unfortunately it was not found in the current environment."},
        {16, 12, "Please make some changes to your Autoexec.Bat file."},
        {23, 14, "Any key to acknowledge this message."}}},
      {WarningKind::kSwapFailed,
       5,
       9,
       76,
       15,
       {{7, 10, "The program's attempt to swap itself to EMS or harddisk has failed."},
        {7, 11, "Since the memory requirements of this application are very high"},
        {7, 12, "shelling to DOS without swapping to EMS or harddisk is not possible."},
        {23, 14, "Any key to acknowledge this message."}}},
      {WarningKind::kReadOnly,
       17,
       7,
       65,
       17,
       {{19, 8, "Attention:"},
        {19, 10, "The program is currently in \"read only\"-mode."},
        {19, 11, "Editing the message headers is not permitted."},
        {19, 13, "All files of the message base are opened in"},
        {19, 14, "\"deny none\" and \"read only access\" mode."},
        {19, 16, "Any key to acknowledge this warning."}}},
      {WarningKind::kDoubleDos,
       14,
       9,
       64,
       14,
       {{16, 10, "Due to the high memory demands of this program"},
        {16, 11, "it is not recommended to use it with DoubleDOS."},
        {16, 13, "Any key to acknowledge this warning."}}},
      {WarningKind::kNoHexMemory,
       16,
       10,
       66,
       13,
       {{18, 11, "There is not enough memory available to display"},
        {18, 12, "the message text in hexadecimal format."}}},
      {WarningKind::kNoTempFile,
       17,
       10,
       64,
       12,
       {{19, 11, "Unable to create file in \"TEMP\" subdirectory"}}},
  };
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.lines.front().text);
    ProgramHarness h;
    ASSERT_TRUE(h.StartUp());
    ScreenBuffer shown;
    h.input().Then([&] { shown = h.ctx().screen.live(); }).Char(' ');
    WarningBox(h.ctx(), box.kind);
    const std::uint8_t alert = h.ctx().colours().AlertColour;
    EXPECT_EQ(shown.At(box.col1, box.row1).ch, 0xDA);
    EXPECT_EQ(shown.At(box.col2, box.row1).ch, 0xBF);
    EXPECT_EQ(shown.At(box.col1, box.row2).ch, 0xC0);
    EXPECT_EQ(shown.At(box.col2, box.row2).ch, 0xD9);
    EXPECT_EQ(shown.At(box.col1, box.row2).attr, alert);
    // The blank column on each side of the frame belongs to the box.
    EXPECT_EQ(shown.At(box.col1 - 1, box.row1 + 1).ch, ' ');
    EXPECT_EQ(shown.At(box.col1 - 1, box.row1 + 1).attr, alert);
    EXPECT_EQ(shown.At(box.col2 + 1, box.row2 - 1).attr, alert);
    for (const Line& line : box.lines) {
      SCOPED_TRACE(line.text);
      const int width = static_cast<int>(line.text.size());
      EXPECT_EQ(shown.RowText(line.row, line.col, width), line.text);
      // Blank cells on both sides prove that the text starts and ends where the table says. The
      // longest swap line has 68 characters from column 7: it ends in column 74, 75 must be blank,
      // and 76 is the frame.
      EXPECT_EQ(shown.At(line.col - 1, line.row).ch, ' ');
      EXPECT_EQ(shown.At(line.col + width, line.row).ch, ' ');
      EXPECT_EQ(shown.At(line.col + width - 1, line.row).attr, alert);
    }
  }
}

TEST(Sounds, AudioWindowOfTheClock) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp());
  EXPECT_TRUE(SoundsAllowed(h.ctx()));           // 10:00 inside 07:30 .. 22:00
  // 12 hours and 1 minute in milliseconds, just enough to pass the 22:00 end of the window.
  h.clock().Advance((12 * 60 + 1) * 60 * 1000);  // 22:01
  EXPECT_FALSE(SoundsAllowed(h.ctx()));
  // Both calls reach the display although the window is closed: the sound functions don't test
  // SoundsAllowed themselves, so callers have to ask first.
  AlarmSound(h.ctx());
  NoiseSound(h.ctx());
  EXPECT_EQ(h.display().sounds(), (std::vector<std::string>{"alarm", "noise"}));
}

}  // namespace
}  // namespace tessel::testing
