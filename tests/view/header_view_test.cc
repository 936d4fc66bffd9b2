// The header view opened with Enter from the list: the header screen cell
// for cell, the nine list lines, its keys and the repairs of the one message
// shown, on a base of the test's own headers.
#include <gtest/gtest.h>

#include <map>

#include "header_session.h"

namespace tessel::testing {
namespace {

// With this option set, Enter in the list opens the header screen, which is how the tests below
// get there.
SessionOptions HeaderViewOn() {
  SessionOptions options;
  options.headerview = true;
  return options;
}

// Rows 11-23 of the header screen, columns 2-79 (columns 1 and 80 show
// what the greyed list left there).
using ScreenRows = std::map<int, std::string>;

// The rows that look the same in both number bases. Each is 78 cells wide: a blank, a frame
// character, 74 cells, a frame character and a blank. Rows 12, 13, 21 and 22 hold numbers and come
// from the case.
const ScreenRows kCommonRows = {
    {11, " \xDA" + std::string(74, '\xC4') + "\xBF "},
    {14, " \xB3 " + std::string(72, '\xC4') + " \xB3 "},
    {15, " \xB3 From: Joe Sender                            Origin:      2:2490/12       \xB3 "},
    {16, " \xB3 To:   Ann Reader                            Destination: 1:234/56        \xB3 "},
    {17, " \xB3 " + std::string(72, '\xC4') + " \xB3 "},
    {18, " \xB3 Subject:" + std::string(64, ' ') + " \xB3 "},
    {19, " \xB3 Routing question" + std::string(56, ' ') + " \xB3 "},
    {20, " \xB3 " + std::string(72, '\xC4') + " \xB3 "},
    {23, " \xC0" + std::string(74, '\xC4') + "\xD9 "},
};

struct ScreenCase {
  bool hex;
  ScreenRows rows;
};

TEST(HeaderViewTest, HeaderScreenShowsEveryFieldOfANetmailInEitherNumberBase) {
  // Decimal numbers take five digits, hexadecimal ones four and an "H", so the columns stay put: a
  // cost of 25 is 00025 or 0019H. The two flag words are hexadecimal in both bases.
  const ScreenCase cases[] = {
      {false,
       {{12, " \xB3 Message #: 00005                            Date: 03-09-92   Time: 09:05 \xB3 "},
        {13, " \xB3 Folder  #: 00001                                               [Netmail] \xB3 "},
        {21, " \xB3 Reply to #: 00003  First text block: 00004  Read: 00007   M flags: 004CH \xB3 "},
        {22, " \xB3 See also #: 00009  Text blocks:      00001  Cost: 00025   N flags: 0009H \xB3 "}}},
      {true,
       {{12, " \xB3 Message #: 0005H                            Date: 03-09-92   Time: 09:05 \xB3 "},
        {13, " \xB3 Folder  #: 0001H                                               [Netmail] \xB3 "},
        {21, " \xB3 Reply to #: 0003H  First text block: 0004H  Read: 0007H   M flags: 004CH \xB3 "},
        {22, " \xB3 See also #: 0009H  Text blocks:      0001H  Cost: 0019H   N flags: 0009H \xB3 "}}},
  };
  for (const ScreenCase& c : cases) {
    SessionOptions options = HeaderViewOn();
    options.hexnumbers = c.hex;
    BrowserSession session(ViewHeaders(), options);
    ScreenBuffer shown;
    // Enter opens message 1, and four Rights lead to message 5, the netmail.
    session.keys().Key(key::kEnter).Key(key::kRight).Key(key::kRight).Key(key::kRight);
    session.keys().Key(key::kRight).Then([&] { shown = session.Live(); });
    EXPECT_FALSE(session.Run());

    ScreenRows rows = kCommonRows;
    // insert does not replace rows that exist, so a row must not stand both in the common rows and
    // in a case.
    rows.insert(c.rows.begin(), c.rows.end());
    for (const auto& [row, text] : rows)
      EXPECT_EQ(shown.RowText(row, 2, 78), text) << "hex " << c.hex << " row " << row;
    // Labels white, values yellow, leading zeros in the mark colour, the
    // hexadecimal "H" white.
    EXPECT_EQ(shown.At(5, 12).attr, 0x0F);
    EXPECT_EQ(shown.At(16, 12).attr, 0x07);
    // The number starts in column 16. 00005 has its last leading zero in column 19 and its digit
    // in 20; 0005H has them in 18 and 19, which leaves column 20 for the "H".
    EXPECT_EQ(shown.At(c.hex ? 18 : 19, 12).attr, 0x07);
    EXPECT_EQ(shown.At(c.hex ? 19 : 20, 12).attr, 0x0E);
    EXPECT_EQ(shown.At(20, 12).attr, c.hex ? 0x0F : 0x0E);
    EXPECT_EQ(shown.At(73, 21).attr, 0x07);
    // The flags 004CH start in column 72, so the zeros end in 73, the value starts in 74 and the
    // "H" stands in 76.
    EXPECT_EQ(shown.At(74, 21).attr, 0x0E);
    EXPECT_EQ(shown.At(76, 21).attr, 0x0F);
    EXPECT_EQ(shown.At(11, 15).attr, 0x0E);
    // The help lines.
    EXPECT_EQ(shown.RowText(24, 8, 66),
              "\x1B previous \x1A next \x18 \x19 [PgUp] [PgDn] scroll [home] top [end] bottom");
    EXPECT_EQ(shown.RowText(25, 8, 16), "Sun, 20 Dec 2026");
    EXPECT_EQ(shown.RowText(25, 41, 33), "\x11\xC4\xD9 back to full screen  F10 menu");
    EXPECT_EQ(shown.At(41, 25).attr, session.ctx().colours().StatusHighlight);
  }
}

TEST(HeaderViewTest, UndefinedFolderBlinksInItsBrackets) {
  std::vector<MsgHdr> headers = ViewHeaders();
  // No folder is defined under this number; the screen must still show the number itself and put
  // the warning where the folder's name would be.
  headers[0].board = 250;
  BrowserSession session(headers, HeaderViewOn());
  ScreenBuffer shown;
  session.keys().Key(key::kEnter).Then([&] { shown = session.Live(); });
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(shown.RowText(13, 16, 5), "00250");
  EXPECT_EQ(shown.RowText(13, 55, 22), "[* Undefined folder *]");
  // Bit 7 of the attribute is the blink bit. Column 56 is the first cell inside the bracket.
  EXPECT_EQ(shown.At(56, 13).attr, 0x8E);
}

// The numbers on rows 2-10 and the row of the red bar.
struct Piece {
  // One entry for each of the nine rows, with 0 for a row that shows no message.
  std::vector<long> numbers;
  int bar = 0;
};
Piece PieceOf(const ScreenBuffer& s) {
  Piece piece;
  for (int row = 2; row <= 10; ++row) {
    piece.numbers.push_back(RowNumberOf(s, row));
    // The mask leaves the background colour, and 0x40 is red. Testing the background alone finds
    // the bar whatever the text colour is; without a bar the row stays 0.
    if ((s.At(10, row).attr & 0x70) == 0x40)
      piece.bar = row;
  }
  return piece;
}

TEST(HeaderViewTest, ListLinesAroundTheMessageRunRoundTheEndsOfTheList) {
  BrowserSession session(ViewHeaders(), HeaderViewOn());
  std::vector<ScreenBuffer> shown;
  const auto snap = [&] { shown.push_back(session.Live()); };
  session.keys().Key(key::kEnter).Then(snap);
  // shown[0] is the screen after Enter and shown[n] the one after the nth key of this list, so a
  // key added in the middle shifts the indexes used below.
  for (KeyCode k : {key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kPgDn,
                    key::kHome, key::kLeft, key::kCtrlEnd, key::kRight}) {
    session.keys().Key(k).Then(snap);
  }
  EXPECT_FALSE(session.Run());
  // The message opened goes on row 6 with four lines before and four after it; before message 1
  // these are 9 to 12, from the end of the list.
  const std::vector<long> around_1 = {9, 10, 11, 12, 1, 2, 3, 4, 5};
  EXPECT_EQ(PieceOf(shown[0]).numbers, around_1);
  EXPECT_EQ(PieceOf(shown[0]).bar, 6);
  EXPECT_EQ(PieceOf(shown[4]).bar, 10);  // four rows down: message 5
  EXPECT_EQ(RowNumberOf(shown[4], 10), 5);
  // Down on row 10 scrolls by one message.
  const std::vector<long> scrolled = {10, 11, 12, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(PieceOf(shown[5]).numbers, scrolled);
  EXPECT_EQ(PieceOf(shown[5]).bar, 10);
  // PgDn scrolls by eight, the bar keeps its row.
  const std::vector<long> paged = {6, 7, 8, 9, 10, 11, 12, 1, 2};
  // The top line moves from 10 by eight and round the end: 18 - 12 = 6. The bar, still on row 10,
  // is now on message 2.
  EXPECT_EQ(PieceOf(shown[6]).numbers, paged);
  EXPECT_EQ(PieceOf(shown[6]).bar, 10);
  EXPECT_EQ(shown[6].RowText(12, 16, 5), "00002");
  // Home: the message on row 2. Left from 6 is 5, off the rows: the lines
  // are drawn anew with 5 on row 6.
  EXPECT_EQ(shown[7].RowText(12, 16, 5), "00006");
  // A message that is not on the rows is centred again, as on opening, instead of scrolling by one
  // line.
  const std::vector<long> around_5 = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(PieceOf(shown[8]).numbers, around_5);
  EXPECT_EQ(PieceOf(shown[8]).bar, 6);
  // Ctrl-End: the last message, then Right runs round to the first, which
  // is on the rows already: only the bar moves.
  const std::vector<long> around_12 = {8, 9, 10, 11, 12, 1, 2, 3, 4};
  EXPECT_EQ(PieceOf(shown[9]).numbers, around_12);
  EXPECT_EQ(shown[9].RowText(12, 16, 5), "00012");
  EXPECT_EQ(PieceOf(shown[10]).numbers, around_12);
  EXPECT_EQ(shown[10].RowText(12, 16, 5), "00001");
  // Message 12 is centred on row 6, so message 1 stands just below it.
  EXPECT_EQ(PieceOf(shown[10]).bar, 7);
  // The list lines are grey; the bar only turns the background red.
  EXPECT_EQ(shown[0].At(10, 2).attr, 0x17);
  EXPECT_EQ(shown[0].At(10, 6).attr, 0x47);
}

TEST(HeaderViewTest, AShortListShowsEachMessageOnce) {
  BrowserSession session(PlainHeaders(3), HeaderViewOn());
  ScreenBuffer first;
  ScreenBuffer wrapped;
  session.keys().Key(key::kEnter).Then([&] { first = session.Live(); });
  session.keys().Key(key::kUp).Then([&] { wrapped = session.Live(); });
  EXPECT_FALSE(session.Run());
  // With fewer messages than rows the lines start at row 2 instead of being centred, and the rest
  // stays empty. Up from message 1 still runs round to message 3, on row 4.
  const std::vector<long> all = {1, 2, 3, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(PieceOf(first).numbers, all);
  EXPECT_EQ(PieceOf(first).bar, 2);
  EXPECT_EQ(PieceOf(wrapped).bar, 4);
  EXPECT_EQ(wrapped.RowText(12, 16, 5), "00003");
}

TEST(HeaderViewTest, ReplyKeysFollowTheLinksAndPlusWithoutALinkBeeps) {
  BrowserSession session(ViewHeaders(), HeaderViewOn());
  std::vector<std::string> numbers;
  const auto snap = [&] { numbers.push_back(session.Live().RowText(12, 16, 5)); };
  // Message 1 has no reply, so this "+" beeps and the number shown stays 1.
  session.keys().Key(key::kEnter).Char('+').Then(snap);
  for (int i = 0; i < 4; ++i)
    session.keys().Key(key::kRight);
  session.keys().Char('+').Then(snap).Char('-').Then(snap).Char('-').Then(snap);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Beeps(), 1);  // "+" on message 1, which has no reply
  // Going forward uses message 5's own link, which is 9 and passes over 7. Going back follows 9 to
  // 7 and then 7 to 5.
  const std::vector<std::string> expected = {"00001", "00009", "00007", "00005"};
  EXPECT_EQ(numbers, expected);
}

TEST(HeaderViewTest, DigitsLocateAMessageByNumber) {
  BrowserSession session(ViewHeaders(), HeaderViewOn());
  ScreenBuffer shown;
  // The digits collect into one number until Enter, so 1 and 1 find message 11 and not message 1.
  session.keys().Key(key::kEnter).Char('1').Char('1').Key(key::kEnter).Then(
      [&] { shown = session.Live(); });
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(shown.RowText(12, 16, 5), "00011");
  // The prompt has gone and the help line is back on row 24.
  EXPECT_EQ(shown.RowText(24, 8, 12), "\x1B previous \x1A");
}

TEST(HeaderViewTest, DelInTheMiddleOfAChainTakesItOutOfBothNeighbours) {
  BrowserSession session(ViewHeaders(), HeaderViewOn());
  std::vector<MsgHdrBytes> expected = HeaderRecords(session);
  ScreenBuffer list;
  session.keys().Key(key::kEnter);
  for (int i = 0; i < 6; ++i)
    session.keys().Key(key::kRight);  // message 7
  // The first Enter takes the default Yes, the second goes back to the list.
  session.keys().Key(key::kDel).Key(key::kEnter).Key(key::kEnter).Then([&] { list = session.Live(); });
  EXPECT_FALSE(session.Run());

  // Records are numbered from 0 and the messages from 1, so recno 6 is message 7.
  const auto change = [&](std::size_t recno, auto edit) {
    MsgHdr h = DecodeMsgHdr(expected[recno]).value();
    edit(h);
    expected[recno] = EncodeMsgHdr(h);
  };
  change(6, [](MsgHdr& h) { h.msgattr |= kMsgDeleted; });  // 7 keeps its own links
  // The neighbours are the two messages that 7 itself links to. Their links are cleared and not
  // joined: message 5 loses its link although it pointed to 9.
  change(4, [](MsgHdr& h) { h.nextreply = 0; });
  change(8, [](MsgHdr& h) { h.prevreply = 0; });
  EXPECT_EQ(HeaderRecords(session), expected);
  EXPECT_EQ(session.ctx().deleted_messages, 1);
  EXPECT_TRUE(session.Shown("Delete this message, are you sure [Y,n]?"));
  // Back in the list, message 7 is drawn as deleted.
  EXPECT_EQ(RowNumberOf(list, 8), 7);
  EXPECT_EQ(list.At(10, 8).attr & 0x0F, 0x07);
}

TEST(HeaderViewTest, DelAnsweredNoAndDelOfADeletedMessageWriteNothing) {
  std::vector<MsgHdr> headers = ViewHeaders();
  headers[1].msgattr |= kMsgDeleted;
  headers[1].nextreply = 3;
  BrowserSession session(headers, HeaderViewOn());
  const std::vector<MsgHdrBytes> before = HeaderRecords(session);
  // N must stop the deletion of message 1 before anything is written.
  session.keys().Key(key::kEnter).Key(key::kDel).Char('N');
  // Message 2 is deleted already. The Y is there so that a question, if one came up, would be
  // confirmed and the write would show in the records.
  session.keys().Key(key::kRight).Key(key::kDel).Char('Y');
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(HeaderRecords(session), before);
  // The counter covers deletions made in this run, so the message that was deleted from the start
  // does not count.
  EXPECT_EQ(session.ctx().deleted_messages, 0);
}

TEST(HeaderViewTest, ReadOnlyModeRefusesEveryKeyThatWrites) {
  SessionOptions options = HeaderViewOn();
  options.read_write = false;
  std::vector<MsgHdr> headers = ViewHeaders();
  // The junk and the lower-case name give Alt-J and Alt-N something to repair; without them
  // unchanged records would prove nothing about these two keys.
  headers[0].subject = "Re: junk";
  headers[0].whofrom = "alice anders";
  BrowserSession session(headers, options);
  const std::vector<MsgHdrBytes> before = HeaderRecords(session);
  session.keys().Key(key::kEnter);  // acknowledges the read-only warning
  session.keys().Key(key::kEnter);
  for (KeyCode k : {key::kAltE, key::kAltJ, key::kAltN, key::kDel, key::kAltL})
    session.keys().Key(k);
  EXPECT_FALSE(session.Run());
  // One beep for each of the five keys: none may be ignored silently, and none may open a question
  // or the editor.
  EXPECT_EQ(session.Beeps(), 5);
  EXPECT_EQ(HeaderRecords(session), before);
}

TEST(HeaderViewTest, AltJAndAltNRepairTheMessageShownAndLogIt) {
  std::vector<MsgHdr> headers = ViewHeaders();
  headers[0].subject = "Re: Re: the agenda";
  headers[0].whofrom = "alice anders";
  headers[0].whoto = "BOB BROWN";
  BrowserSession session(headers, HeaderViewOn());
  const std::string log = session.EnableLog();
  std::vector<MsgHdrBytes> expected = HeaderRecords(session);
  // Each key a second time finds nothing more to do.
  session.keys().Key(key::kEnter).Key(key::kAltJ).Key(key::kAltJ).Key(key::kAltN).Key(key::kAltN);
  EXPECT_FALSE(session.Run());
  MsgHdr h = DecodeMsgHdr(expected[0]).value();
  // Both "Re: " prefixes go, and the first letter left is raised.
  h.subject = "The agenda";
  h.whofrom = "Alice Anders";
  h.whoto = "Bob Brown";
  expected[0] = EncodeMsgHdr(h);
  EXPECT_EQ(HeaderRecords(session), expected);
  const std::string text = FileText(log);
  // The first and the last place found are the same, so the line occurs once; the check after it
  // makes sure that it occurs at all.
  EXPECT_EQ(text.find("Removed junk from header of message #1"),
            text.rfind("Removed junk from header of message #1"));
  EXPECT_NE(text.find("+ 10:00:00  Removed junk from header of message #1\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("+ 10:00:00  Changed names in message #1\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Changed names"), text.rfind("Changed names"));
  // Its To name changed: the index files are rebuilt at the end of the run.
  EXPECT_EQ(session.ctx().renamed_addressees, 1);
}

TEST(HeaderViewTest, SpaceTagsAndLeavingOnAnotherMessageShowsBothInTheList) {
  BrowserSession session(ViewHeaders(), HeaderViewOn());
  ScreenBuffer list;
  // Space tags message 1 and moves on to message 2, so a single Right reaches message 3 before
  // Enter goes back to the list.
  session.keys().Key(key::kEnter).Key(key::kSpace).Key(key::kRight).Key(key::kEnter).Then(
      [&] { list = session.Live(); });
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.ctx().list[session.ctx().list.first()].tag, 1);
  EXPECT_EQ(list.At(80, 2).ch, 0x11);  // the tag mark of message 1
  EXPECT_EQ(BarRowOf(list), 4);        // message 3, where the view was left
  EXPECT_EQ(RowNumberOf(list, 4), 3);
  EXPECT_EQ(list.RowText(25, 59, 5), "    1");
}

TEST(HeaderViewTest, AnExitKeyInTheViewEndsTheProgram) {
  for (KeyCode exit_key : {key::kAltX, key::kAltQ, key::kAltF4}) {
    BrowserSession session(ViewHeaders(), HeaderViewOn());
    session.keys().Key(key::kEnter).Key(exit_key);
    // True tells that the user ended the program, unlike the other runs here, whose scripts end
    // without an exit key.
    EXPECT_TRUE(session.Run()) << int(exit_key);
    EXPECT_TRUE(session.Shown("Bye, Tessel.")) << int(exit_key);
  }
}

TEST(HeaderViewTest, EscOpensTheMenuAndTheCommandChosenRunsInTheView) {
  BrowserSession session(ViewHeaders(), HeaderViewOn());
  ScreenBuffer menu;
  ScreenBuffer dump;
  // Right comes first so that the dump of header #2 proves that the menu command works on the
  // message shown and not on the one the view was opened with.
  session.keys().Key(key::kEnter).Key(key::kRight).Key(key::kEsc).Then(
      [&] { menu = session.Live(); });
  session.keys().Char('E').Char('H').Then([&] { dump = session.Live(); }).Char('N');
  EXPECT_FALSE(session.Run());
  EXPECT_NE(menu.RowText(1).find("File"), std::string::npos);
  EXPECT_EQ(dump.RowText(7, 7, 23), "[hex dump of header #2]");
}

TEST(HeaderViewTest, AHeaderThatCannotBeReadEndsTheViewWithItsMessage) {
  BrowserSession session(ViewHeaders(), HeaderViewOn());
  MsgNode lost;
  lost.msgnum = 50;
  lost.board = 2;
  lost.recno = 999;  // beyond the end of MSGHDR.BBS
  // Added to the list in memory alone, so the file keeps its twelve records and reading record 999
  // must fail.
  session.ctx().list.Append(lost);
  ScreenBuffer piece;
  ScreenBuffer list;
  session.keys().Key(key::kEnter).Then([&] { piece = session.Live(); });
  // Left from message 1 runs round to the lost entry at the end of the list, which brings up the
  // error and its alarm.
  session.keys().Key(key::kLeft).Char('x');  // ends the pause of the message
  session.keys().Key(key::kSpace).Then([&] { list = session.Live(); });
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Shown("* Unable to locate message number 50 *"));
  EXPECT_EQ(session.Alarms(), 1);
  // The lines left it out; the view ended, back on the message it was opened
  // with, and Space tagged that one in the list.
  const std::vector<long> without_50 = {9, 10, 11, 12, 1, 2, 3, 4, 5};
  // The entry still belongs to the list, but its header cannot be read, so its line is passed over
  // and message 12 stands directly before message 1.
  EXPECT_EQ(PieceOf(piece).numbers, without_50);
  EXPECT_EQ(RowNumberOf(list, 2), 1);
  EXPECT_EQ(list.At(80, 2).ch, 0x11);
}

TEST(HeaderViewTest, ToggleKeysSwitchTheRunsSettingsFromTheView) {
  BrowserSession session(ViewHeaders(), HeaderViewOn());
  ScreenBuffer hex;
  // The screen is copied straight after Ctrl-B, since the number base has to change at once and
  // not at the next message.
  session.keys().Key(key::kEnter).Key(key::kCtrlB).Then([&] { hex = session.Live(); });
  // The final Enter leaves the view, so the settings are checked back in the list and must have
  // outlived it.
  session.keys().Key(key::kCtrlW).Key(key::kCtrlY).Key(key::kCtrlR).Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  const Settings& s = session.ctx().settings;
  EXPECT_TRUE(s.hexnumbers);
  EXPECT_TRUE(s.wisdom);
  EXPECT_TRUE(s.synchronized);
  EXPECT_FALSE(s.accessmode);
  EXPECT_EQ(hex.RowText(12, 16, 5), "0001H");
  EXPECT_EQ(hex.RowText(6, 1, 5), " 0001");  // the list lines follow the base
  // The first row of the screen shows the access mode that Ctrl-R switched off.
  EXPECT_EQ(session.Row(1).substr(76, 3), "R/O");
}

}  // namespace
}  // namespace tessel::testing
