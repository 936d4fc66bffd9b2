// The main loop: the command key set, the toggles, the message text
// command's refusal, the access switch and the exit sequence.
#include <gtest/gtest.h>


#include <unistd.h>

#include "browser_session.h"
#include "msgbase/list_load.h"
#include "tests/support/file_contents.h"

namespace tessel::testing {
namespace {

// Run() gives true when the user leaves the program and false when it stops otherwise, for example
// when the scripted keys run out. The remaining tests use this to tell the two apart.
TEST(MainLoopTest, ExitKeysEndTheLoopWithTheFarewell) {
  for (KeyCode exit_key : {key::kAltX, key::kAltQ, key::kAltF4}) {
    BrowserSession session(PlainHeaders(30));
    session.keys().Key(exit_key);
    EXPECT_TRUE(session.Run()) << int(exit_key);
    // The farewell is centred: 12 characters on an 80-column row start at offset (80 - 12) / 2 =
    // 34.
    EXPECT_EQ(session.Row(25).find("Bye, Tessel."), 34u) << int(exit_key);
    // Leaving the loop must also release the message base.
    EXPECT_FALSE(session.ctx().header_file->is_open());
    EXPECT_FALSE(session.Shown("Save new settings"));
  }
}

// Four keys that would change the base are each answered with one beep, and the bar stays on the
// first message.
TEST(MainLoopTest, ReadOnlyModeRefusesTheWritingKeys) {
  SessionOptions options;
  options.read_write = false;
  BrowserSession session(PlainHeaders(30), options);
  session.keys().Key(key::kEnter);  // acknowledges the read-only warning
  session.keys().Key(key::kDel).Char('M').Key(key::kAltG).Char('l');
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Beeps(), 4);
  EXPECT_EQ(session.BarRow(), 2);
}

// The counterpart of the test above: Del is accepted in the default read-write session, so the
// beeps there come from the access mode and not from the key itself.
TEST(MainLoopTest, ReadWriteModeTakesDelWithoutABeep) {
  BrowserSession session(PlainHeaders(30));
  session.keys().Key(key::kDel);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Beeps(), 0);
}

// The question at exit depends on whether the settings differ from those at the start, not on
// whether a toggle was used. Two presses of Ctrl-W cancel out, so Alt-X leaves at once and no ini
// file appears.
TEST(MainLoopTest, ToggleSwitchedTwiceAsksNothingAtExit) {
  BrowserSession session(PlainHeaders(30));
  session.keys().Key(key::kCtrlW).Key(key::kCtrlW).Key(key::kAltX);
  EXPECT_TRUE(session.Run());
  EXPECT_FALSE(session.Shown("Save new settings"));
  EXPECT_FALSE(session.fs().Exists(session.ctx().settings.ini_path));
}

TEST(MainLoopTest, ChangedToggleIsOfferedAndEnterWritesTheIniFile) {
  BrowserSession session(PlainHeaders(30));
  // The Enter after Alt-X answers the question; the capital Y in the prompt marks yes as the
  // default.
  session.keys().Key(key::kCtrlH).Key(key::kAltX).Key(key::kEnter);
  EXPECT_TRUE(session.Run());
  EXPECT_TRUE(session.Shown("Save new settings to " + session.ctx().settings.ini_path + " [Y,n]?"));
  const std::string ini = FileText(session.ctx().settings.ini_path);
  EXPECT_NE(ini.find("headerview   = on"), std::string::npos) << ini;
  EXPECT_TRUE(session.Shown("Bye, Tessel."));
}

// Esc refuses the saving but not the exit: Run() still reports that the user left, and the changed
// setting is lost.
TEST(MainLoopTest, ChangedToggleRefusedWithEscWritesNothing) {
  BrowserSession session(PlainHeaders(30));
  session.keys().Key(key::kCtrlS).Key(key::kAltX).Key(key::kEsc);
  EXPECT_TRUE(session.Run());
  EXPECT_TRUE(session.Shown("Save new settings to "));
  EXPECT_FALSE(session.fs().Exists(session.ctx().settings.ini_path));
}

// Each key is pressed once, so every setting ends up opposite to its start. Shortcuts begin
// switched on, which is why that one is expected to be false.
TEST(MainLoopTest, TogglesChangeTheirSettings) {
  BrowserSession session(PlainHeaders(30));
  // A reference into the session's context, so the checks after Run() see the changed values.
  Settings& s = session.ctx().settings;
  session.keys().Key(key::kCtrlP).Key(key::kCtrlS).Key(key::kCtrlY).Key(key::kCtrlK);
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(s.print2file);
  EXPECT_FALSE(s.shortcuts);
  EXPECT_TRUE(s.synchronized);
  EXPECT_TRUE(s.fastkeyboard);
  // Fast keyboard is more than a stored flag: the toggle has to reach the keyboard itself.
  EXPECT_TRUE(session.ctx().keyboard.fast_typematic());
}

// Both texts fill the same ten cells of the status line. "header" needs all of them, so the
// shorter "text" is padded with two blanks in front, which also wipes what the longer one left
// there.
TEST(MainLoopTest, HeaderViewToggleRewritesTheEnterText) {
  BrowserSession session(PlainHeaders(30));
  std::string after_first;
  session.keys().Key(key::kCtrlH);
  // The callback reads the screen between the two presses, because the final screen shows only the
  // second state.
  session.keys().Then([&] { after_first = session.Live().RowText(25, 48, 10); });
  session.keys().Key(key::kCtrlH);
  EXPECT_FALSE(session.Run());
  // In the PC character set the three bytes draw the Enter arrow.
  EXPECT_EQ(after_first, "\x11\xC4\xD9 header");
  EXPECT_EQ(session.Text(48, 25, 10), "  \x11\xC4\xD9 text");
}

TEST(MainLoopTest, WisdomToggleLogsAndRedrawsTheMarks) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  // Index 2 is message 3, which stands on row 4 because the list begins on row 2.
  headers[2].whofrom = "Johnny";
  BrowserSession session(headers);
  Context& ctx = session.ctx();
  // The log is switched on by hand before the run, as the toggle's message can only be found if
  // logging is already usable.
  ctx.log.path = session.dir() + "/fd.log";
  ctx.log.enabled = true;
  ctx.log.usable = true;
  std::string mark_before;
  // Live().RowText() takes the row first, while Text() and Attr() below take the column first.
  // Both address column 6 of row 4.
  session.keys().Then([&] { mark_before = session.Live().RowText(4, 6, 1); });
  session.keys().Key(key::kCtrlW);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(mark_before, " ");
  EXPECT_EQ(session.Text(6, 4, 1), "?");
  // 1Ch is light red on blue, so the mark stands out from the rest of the line.
  EXPECT_EQ(session.Attr(6, 4), 0x1C);
  EXPECT_NE(FileText(ctx.log.path)
                .find("Input character checking and question marks have been turned on again"),
            std::string::npos);
}

// The deleted message is the first one, where the bar stands at the start, so a single Enter asks
// for its text.
TEST(MainLoopTest, TextOfADeletedMessageIsRefused) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[0].msgattr |= kMsgDeleted;
  BrowserSession session(headers);
  session.keys().Key(key::kEnter);
  const std::uint64_t before = session.clock().MonotonicMs();
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Shown("It's impossible to display the text of a deleted message."));
  // The refusal stays up for five seconds by the session's clock. The exact match also rules out
  // any other wait during the run.
  EXPECT_EQ(session.clock().MonotonicMs() - before, 5000u);
  // No viewer came up: the list is on the screen.
  EXPECT_EQ(session.Text(51, 1, 7), "Subject");
}

// The same keys are run with shortcuts off and on. Alt-T has two meanings, and this setting
// decides which one applies.
TEST(MainLoopTest, AltTRunsTheTextCommandOnlyWithShortcuts) {
  for (bool shortcuts : {false, true}) {
    BrowserSession session(PlainHeaders(30));
    session.ctx().settings.shortcuts = shortcuts;
    std::string row1_after_alt_t;
    session.keys().Key(key::kDown).Key(key::kAltT);
    session.keys().Then([&] { row1_after_alt_t = session.Live().RowText(1); });
    session.keys().Key(key::kEsc);
    EXPECT_FALSE(session.Run());
    EXPECT_FALSE(session.ended_by_fatal());
    // The header of message 2 is loaded only when the viewer opens. With the menu it stays at its
    // initial 0.
    EXPECT_EQ(session.ctx().current_header.msgnum, shortcuts ? 2 : 0) << shortcuts;
    // The viewer covers the list; without shortcuts the key opens the Tag
    // pull-down over it.
    if (shortcuts) {
      EXPECT_EQ(row1_after_alt_t.find("Subject"), std::string::npos);
    } else {
      EXPECT_EQ(row1_after_alt_t.substr(0, 28), "  File   Edit   Search   Tag");
    }
    // Back on the list after Esc, on the same message.
    EXPECT_EQ(session.Text(51, 1, 7), "Subject");
    // Row 3 is message 2, where the Down key had put the bar.
    EXPECT_EQ(session.BarRow(), 3);
  }
}

// An index entry of -1 hides the number of a deleted message. Locating number 5 works only if the
// check at the start has read it back from the header.
TEST(MainLoopTest, DeletedIndexEntriesGetTheirNumbersBack) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[4].msgattr |= kMsgDeleted;  // its index entry reads -1
  BrowserSession session(headers, SessionOptions{.load_from_index = true});
  session.keys().Char('5').Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Shown("Checking for deleted messages, please wait."));
  EXPECT_EQ(session.BarRow(), 6);
  EXPECT_EQ(session.RowNumber(6), 5);
  // The mask keeps the foreground colour, since the background belongs to the bar.
  EXPECT_EQ(session.Attr(7, 6) & 0x0F, 0x07);  // the dim line, under the bar
}

// The callback comes before any key in the script, so what it sees was opened by the option alone.
// Esc then closes the dialog.
TEST(MainLoopTest, DateOptionRunsTheDialogBeforeTheFirstKey) {
  SessionOptions options;
  options.date_flag = true;
  BrowserSession session(PlainHeaders(30), options);
  std::string first_screen_row15;
  session.keys().Then([&] { first_screen_row15 = session.Live().RowText(15, 23, 25); });
  session.keys().Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(first_screen_row15, "First valid message date:");
}

// Neither 0 nor 250 names a folder in the table, and such a message must still be listed, with a
// placeholder name and a count of 0.
TEST(MainLoopTest, FolderOutsideTheTableReadsAsUndefined) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[0].board = 0;
  headers[1].board = 250;
  headers[2].board = 3;  // "Local chatter"
  BrowserSession session(headers);
  std::vector<std::string> status;
  // Queues a snapshot of the folder part of the status line at the current place in the script. It
  // has to be called before the Down that moves on, so the three snapshots belong to messages 1 to
  // 3.
  auto note = [&] {
    session.keys().Then([&] { status.push_back(session.Live().RowText(25, 1, 30)); });
  };
  note();
  session.keys().Key(key::kDown);
  note();
  session.keys().Key(key::kDown);
  note();
  session.keys().Key(key::kDown);
  EXPECT_FALSE(session.Run());
  ASSERT_EQ(status.size(), 3u);
  EXPECT_EQ(status[0], "    0 * Undefined folder *    ");
  EXPECT_EQ(status[1], "    0 * Undefined folder *    ");
  // Message 3 is the single one in this folder. The other 27 are counted in the final check: 30
  // less the three that were moved.
  EXPECT_EQ(status[2], "    1 Local chatter           ");
  // "Local chat" begins "Local chatter": the folder part still follows.
  EXPECT_EQ(session.Text(1, 25, 30), "   27 Local chat              ");
}

// The switch takes in headers that another program appended, and repeating it must not add them
// again.
TEST(MainLoopTest, AccessSwitchReopensAndAppendsNewHeadersOnce) {
  SessionOptions options;
  options.read_write = false;
  BrowserSession session(PlainHeaders(30), options);
  std::vector<MsgHdr> more = PlainHeaders(33);
  more.erase(more.begin(), more.begin() + 30);  // numbers 31 .. 33
  session.AppendRecords(more);
  std::size_t after_first = 0;
  std::string heading_rw;
  bool writable_while_browsing = true;
  session.keys().Key(key::kEnter).Key(key::kCtrlR);
  session.keys().Then([&] {
    after_first = session.ctx().list.size();
    heading_rw = session.Live().RowText(1, 72, 8);
    // In read-write mode the header file is still open for reading only while the user browses.
    writable_while_browsing = session.ctx().header_file->writable();
  });
  // Back to read-only and to read-write once more. If the headers were appended on each switch,
  // the size would now be 36 and not 33.
  session.keys().Key(key::kCtrlR).Key(key::kCtrlR).Key(key::kDel);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(after_first, 33u);
  // In read-write mode the heading ends in "Date", without the R/O mark.
  EXPECT_EQ(heading_rw, "    Date");
  EXPECT_FALSE(writable_while_browsing);
  EXPECT_EQ(session.ctx().list.size(), 33u);
  EXPECT_TRUE(session.ctx().settings.accessmode);
  // count() does not follow size() here: it gives 30 while the list holds 33 headers.
  EXPECT_EQ(session.ctx().list.count(), 30);
  // Del is a command again.
  EXPECT_EQ(session.Beeps(), 0);
}

// A refused switch is no fatal error. The browser goes back to the mode it came from, and both the
// heading and the beep on Del show it.
TEST(MainLoopTest, AccessSwitchFallsBackToReadOnlyWhenTheBaseIsLocked) {
  SessionOptions options;
  options.read_write = false;
  BrowserSession session(PlainHeaders(30), options);
  session.HoldHeaderFileElsewhere();
  session.keys().Key(key::kEnter).Key(key::kCtrlR).Key(key::kDel);
  EXPECT_FALSE(session.Run());
  EXPECT_FALSE(session.ended_by_fatal());
  EXPECT_FALSE(session.ctx().settings.accessmode);
  EXPECT_EQ(session.Text(72, 1, 8), "Date R/O");
  EXPECT_EQ(session.Beeps(), 1);  // Del is still refused
}

// Read-write was asked for, but the lock makes the start fall back by itself. The warning has to
// appear then too, which is why the script holds an Enter for it.
TEST(MainLoopTest, ReadWriteStartFallsBackToReadOnlyWhenTheBaseIsLocked) {
  BrowserSession session(PlainHeaders(30));
  session.HoldHeaderFileElsewhere();
  session.keys().Key(key::kEnter);  // the read-only warning
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Shown("Read this, Tessel."));
  EXPECT_EQ(session.Text(72, 1, 8), "Date R/O");
}

TEST(MainLoopTest, BaseFilesThatCannotBeOpenedEndTheRun) {
  for (const char* name : {"MSGINFO.BBS", "MSGHDR.BBS"}) {
    BrowserSession session(PlainHeaders(30));
    // The fault is set by bare file name, so it applies whatever directory the path has.
    session.fs().FailName(FileOp::kOpen, name);
    EXPECT_FALSE(session.Run());
    // Run() also gives false when the keys run out, so this flag is what shows that the error
    // ended the run.
    EXPECT_TRUE(session.ended_by_fatal()) << name;
    EXPECT_TRUE(session.Shown("Unable to open file " + session.dir() + "/" + name)) << name;
  }
}

}  // namespace
}  // namespace tessel::testing

namespace tessel::testing {
namespace {

TEST(DamagedBaseTest, HeadersPastTheEndOfTheFileAreLeftOut) {
  // The index knows 30 messages, the header file holds only 20 records.
  BrowserSession session(PlainHeaders(30));
  const std::string hdr = session.dir() + "/MSGHDR.BBS";
  // 187 bytes is the size of one header record, so the file ends exactly after message 20. The
  // index files are left alone.
  ASSERT_EQ(truncate(hdr.c_str(), 20 * 187), 0);
  std::vector<int> bars;
  auto note = [&] { session.keys().Then([&] { bars.push_back(BarRowOf(session.Live())); }); };
  // Five presses more than there are readable headers. The bar has to stop on row 21, which is
  // message 20.
  for (int i = 0; i < 25; ++i)
    session.keys().Key(key::kDown);
  note();
  session.keys().Key(key::kCtrlHome).Key(key::kCtrlEnd);
  note();
  // More commands with the bar at the end of the readable part: none of them may reach for the
  // missing records and end the run.
  session.keys().Key(key::kPgDn).Key(key::kSpace).Char('+').Key(key::kAltH).Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_FALSE(session.ended_by_fatal());
  // Moving step by step and jumping with Ctrl-End must agree on where the list ends.
  EXPECT_EQ(bars, (std::vector<int>{21, 21}));
  EXPECT_EQ(session.RowNumber(2), 1);
  EXPECT_EQ(session.RowNumber(21), 20);
  // The rows that the ten missing messages would have filled stay blank.
  for (int row = 22; row <= 24; ++row)
    EXPECT_EQ(session.Row(row), std::string(80, ' ')) << row;
}

}  // namespace
}  // namespace tessel::testing

namespace tessel::testing {
namespace {

TEST(DamagedBaseTest, AccessSwitchThatCannotReopenEndsTheRun) {
  BrowserSession session(PlainHeaders(30));
  // The fault is set from within the script, after the start has opened the file normally, so it
  // hits the re-opening. Set earlier, it would end the run with the other message, the one for a
  // first open.
  session.keys().Then([&] { session.fs().FailName(FileOp::kOpen, "MSGHDR.BBS"); });
  session.keys().Key(key::kCtrlR);
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.ended_by_fatal());
  EXPECT_TRUE(session.Shown("Unable to re-open file " + session.dir() + "/MSGHDR.BBS"));
}

// A counter file that is too short is tolerated, while one that cannot be opened ends the run. The
// folder shows 0 messages and the list itself is unaffected.
TEST(DamagedBaseTest, ShortFolderCounterFileShowsNoCounts) {
  BrowserSession session(PlainHeaders(30));
  const std::string info = session.dir() + "/MSGINFO.BBS";
  ASSERT_EQ(truncate(info.c_str(), 10), 0);
  EXPECT_FALSE(session.Run());
  EXPECT_FALSE(session.ended_by_fatal());
  EXPECT_EQ(session.Text(1, 25, 16), "    0 Local chat");
  EXPECT_EQ(session.RowNumber(2), 1);
}

}  // namespace
}  // namespace tessel::testing

namespace tessel::testing {
namespace {

// A letter above 127 has the code of an extended key (90h is Alt-Q's, D0h
// Down's, C7h Home's, 8Fh Shift-Tab's): typed on the list it is no command.
TEST(MainLoopTest, HighLettersAreNoCommands) {
  // Extended keys are coded as the scan code plus 80h: Alt-Q has scan code 10h and becomes 90h,
  // Down has 50h and becomes D0h. A loop that compared only that one byte would take these letters
  // for commands.
  for (std::uint8_t letter : {0x90, 0xD0, 0xC7, 0x8F, 0xAD}) {
    BrowserSession session(PlainHeaders(30));
    // The letter arrives as a character with scan code 0. Two Downs come first, so a wrongly taken
    // Down or Home would visibly move the bar from row 4.
    session.keys().Key(key::kDown).Key(key::kDown).Raw(BiosKey{letter, 0});
    EXPECT_FALSE(session.Run()) << int(letter);  // the loop went on
    EXPECT_EQ(session.BarRow(), 4) << int(letter);
    EXPECT_EQ(session.Beeps(), 1) << int(letter);
  }
}

}  // namespace
}  // namespace tessel::testing
