// The bytes of one printed or exported message: header block, text rules,
// printer margins and page ends, Sprint commands.
#include "output/message_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "tests/support/small_base.h"
#include "ui/dates.h"

namespace tessel {
namespace {

// A message without flags, so its header block has no flag line.
MsgHdr Header(std::int16_t msgnum) {
  MsgHdr h = small_base::LocalHeader(msgnum);
  h.msgattr = 0;
  return h;
}

PrintSetup FileSetup() {
  PrintSetup s;
  // Dates outside this range count as doubtful, and the header block test uses one on purpose:
  // 12-31-90 is the day before it begins.
  s.valid = ValidDateRange{DayNumberOf(1991, 1, 1), DayNumberOf(2026, 12, 20)};
  return s;
}

// This is the default page after its margins are taken off: 78 - 7 = 71 columns and 64 - 2 - 4 =
// 58 lines.
PrintSetup PrinterSetup() {
  PrintSetup s = FileSetup();
  s.printer = true;
  s.printable_width = 71;
  s.left_margin = 7;
  s.top_margin = 2;
  s.printable_lines = 58;
  return s;
}

std::string Written(const PrintSetup& setup, const MsgHdr& header, std::string_view text,
                    std::string_view folder = "Local chat", AddressTexts addresses = {}) {
  std::string out;
  // Each call makes a new writer, so line and page counting start afresh for every message under
  // test.
  MessageWriter(setup, out).WriteMessage(header, folder, addresses, text);
  return out;
}

// The text part of a file export: what follows the rule line.
std::string TextPart(const std::string& out) {
  const std::size_t rule = out.find(std::string(kFilePrintableWidth, '-') + "\r\n");
  EXPECT_NE(rule, std::string::npos) << out;
  // The 2 skips the CR LF behind the dashes.
  return out.substr(rule + kFilePrintableWidth + 2);
}

// The number is padded to nine characters whatever its length: "#7" gets seven blanks, "#12345"
// three.
TEST(MessageWriterTest, FirstLinePutsTheDateInTheTenthCharacter) {
  struct Case {
    std::int16_t msgnum;
    std::string start;
  };
  for (const Case& c : {Case{7, "#7       Mon"}, Case{1234, "#1234    Mon"},
                        Case{12345, "#12345   Mon"}}) {
    const std::string out = Written(FileSetup(), Header(c.msgnum), "");
    EXPECT_EQ(out.substr(0, c.start.size()), c.start) << c.msgnum;
  }
  const std::string first = "#7       Mon, 03-09-92, 09:05  [Local chat]\r\n";
  EXPECT_EQ(Written(FileSetup(), Header(7), "").substr(0, first.size()), first);
}

// Several rules meet here: a name in lower case is followed by its capitalised form, "Re: " is cut
// from the subject, the undefined folder's name is not printed, and the local flag alone yields
// both "Local" and "Sent". A file export ends with two empty lines where a printer gets a form
// feed.
TEST(MessageWriterTest, HeaderBlockOfAPlainFile) {
  MsgHdr h = Header(7);
  h.whofrom = "joe sender";
  h.subject = "Re: Meeting";
  h.postdate = "12-31-90";
  h.msgattr = kMsgLocal;
  EXPECT_EQ(Written(FileSetup(), h, "Hi\r", "* Undefined folder *"),
            "#7       Mon, 12-31-90, 09:05 [?]\r\n"
            "From:    joe sender (Joe Sender)\r\n"
            "To:      Ann Reader\r\n"
            "Subject: Meeting\r\n"
            "Flags:   Local  Sent\r\n" +
                std::string(74, '-') + "\r\nHi\r\n\r\n\r\n");
}

// In netmail the address takes the place in brackets behind the name. With a file attach the
// subject holds file names, so the label changes and "re:" must stay, since cutting it would spoil
// the path.
TEST(MessageWriterTest, NetmailShowsItsAddressesAndFileNamesAsTheyStand) {
  MsgHdr h = Header(3);
  h.msgattr = kMsgNetmail;
  h.netattr = kNetFileAttach;
  h.subject = "/srv/files/re: notes.zip";
  const std::string out =
      Written(FileSetup(), h, "", "Netmail", AddressTexts{"2:2490/10.3", "2:2490/1"});
  EXPECT_NE(out.find("From:    Joe Sender (2:2490/10.3)\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("To:      Ann Reader (2:2490/1)\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("File(s): /srv/files/re: notes.zip\r\n"), std::string::npos) << out;
}

// With 71 columns, a break character wraps the line from column 64 on. A blank there is swallowed,
// a dash is kept at the line's end, and a blank in column 63 still prints. In the last case "@" in
// column 65 is passed over, and the wrap waits for the blank in column 67.
TEST(MessageWriterTest, BreakCharactersWrapNearThePrintableWidth) {
  PrintSetup setup = PrinterSetup();
  setup.left_margin = 0;
  setup.top_margin = 0;
  const std::string word70(70, 'x');
  const std::string blank_at_64 = std::string(63, 'a') + " tail\r";
  const std::string dash_at_64 = std::string(63, 'a') + "-tail\r";
  const std::string blank_at_63 = std::string(62, 'a') + " tail\r";
  struct Case {
    std::string text;
    std::string printed;
  };
  for (const Case& c : {
           Case{word70 + "\r", word70 + "\r\n"},
           Case{blank_at_64, std::string(63, 'a') + "\r\ntail\r\n"},
           Case{dash_at_64, std::string(63, 'a') + "-\r\ntail\r\n"},
           Case{blank_at_63, std::string(62, 'a') + " tail\r\n"},
           // "@" is no break character: the word goes on past the wrap.
           Case{std::string(63, 'a') + "b@c d\r", std::string(63, 'a') + "b@c\r\nd\r\n"},
       }) {
    const std::string out = Written(setup, Header(1), c.text);
    const std::size_t rule = out.find(std::string(71, '-') + "\r\n");
    ASSERT_NE(rule, std::string::npos);
    // 73 is the rule's 71 dashes and its CR LF. With both margins at zero, the form feed directly
    // follows the last line.
    EXPECT_EQ(out.substr(rule + 73), c.printed + "\x0C") << c.text;
  }
}

// A kludge runs from its ^A to the next CR, even when it starts in the middle of a line. Shown,
// the ^A becomes "@"; a real "@" in the text looks the same and is never taken for the start of
// one.
TEST(MessageWriterTest, KludgeLinesPrintMarkedOrVanishWhole) {
  const std::string text = "\x01MSGID: 2:2490/1 abcd\rBody @home\x01PID: X\rnext\r";
  PrintSetup shown = FileSetup();
  EXPECT_EQ(TextPart(Written(shown, Header(1), text)),
            "@MSGID: 2:2490/1 abcd\r\nBody @home@PID: X\r\nnext\r\n\r\n\r\n");
  PrintSetup hidden = FileSetup();
  hidden.suppress_kludges = true;
  // Not even the kludge's line end is written: the text goes on in the line.
  EXPECT_EQ(TextPart(Written(hidden, Header(1), text)), "Body @homenext\r\n\r\n\r\n");
}

// NUL, LF and the soft CR 0x8D disappear without a blank or line end. The length 8 keeps the
// string from ending at the NUL, and the split literal keeps the "d" from being read as part of
// the hex escape.
TEST(MessageWriterTest, TextBytesThatCarryNothingAreDropped) {
  EXPECT_EQ(TextPart(Written(FileSetup(), Header(1), std::string("a\0b\nc\x8D" "d\r", 8))),
            "abcd\r\n\r\n\r\n");
}

// The left margin comes before everything on a line, including control strings and the form feed.
// The flag strings also enclose the kludge line. Six header lines and three text lines fill the
// page, so "three" moves to the next one; the CR LF behind the first form feed is that page's top
// margin.
TEST(MessageWriterTest, PrinterGetsMarginsControlStringsAndPageEnds) {
  PrintSetup setup = PrinterSetup();
  setup.left_margin = 2;
  setup.top_margin = 1;
  setup.printable_lines = 9;  // lines 2 to 10: the header block, then three text lines
  setup.printable_width = 20;
  setup.names_on = "<N>";
  setup.names_off = "</N>";
  setup.flags_on = "<F>";
  setup.flags_off = "</F>";
  MsgHdr h = Header(5);
  h.msgattr = kMsgPrivate;
  const std::string out = Written(setup, h, "one\r\x01K\rtwo\rthree\r");
  EXPECT_EQ(out,
            "\r\n"
            "  #5       Mon, 03-09-92, 09:05  [Local chat]\r\n"
            "  From:    <N>Joe Sender</N>\r\n"
            "  To:      <N>Ann Reader</N>\r\n"
            "  Subject: Hello there\r\n"
            "  Flags:   <F>Private</F>\r\n"
            "  --------------------\r\n"
            "  one\r\n"
            "  <F>@K</F>\r\n"
            "  two\r\n"
            "  \x0C\r\n"
            "  three\r\n"
            "  \x0C");
}

// Line ends are counted between form feeds. The header block takes 5 of the 58 printable lines, so
// the pages hold 53, 58 and 39 text lines. A full page has 2 + 58 = 60 line ends, which is 64 less
// the bottom margin. The last form feed opens the fourth, empty entry.
TEST(MessageWriterTest, FullPagesLeaveTheBottomMarginBlank) {
  // The default layout: 64 lines, 2 at the top and 4 at the bottom blank.
  const PrinterSettings stored;
  std::string text;
  for (int i = 0; i < 150; ++i)
    text += "line\r";
  const std::string out = Written(PrinterSetup(), Header(1), text);
  std::vector<int> page_lines = {0};
  for (std::size_t at = 0; at < out.size(); ++at) {
    if (out[at] == '\x0C')
      page_lines.push_back(0);
    if (out.compare(at, 2, "\r\n") == 0)
      ++page_lines.back();
  }
  // Two full pages, the rest, and nothing behind the message's form feed.
  ASSERT_EQ(page_lines.size(), 4u) << out;
  EXPECT_EQ(page_lines[0], stored.page_length - stored.bottom_margin);
  EXPECT_EQ(page_lines[1], stored.page_length - stored.bottom_margin);
  EXPECT_EQ(out.substr(out.find('\x0C'), 5), "\x0C\r\n\r\n") << "the top margin";
}

// "@" and "." come out unchanged although the table maps them. Each byte is looked up once: 0x84
// becomes "a" and is not turned into "A" by a second pass.
TEST(MessageWriterTest, TheChosenTableTranslatesOrdinaryBytesOnly) {
  TranslationTable table = PrinterSettings::IdentityTranslation();
  table['a'] = 'A';
  table['@'] = '#';
  table['.'] = ',';
  table[0x84] = 'a';
  PrintSetup setup = FileSetup();
  // The setup holds only a pointer, so the table has to outlive every write made with it. Null
  // writes the bytes as they are.
  setup.translation = &table;
  EXPECT_EQ(TextPart(Written(setup, Header(1), "a@b.\x84\r")), "A@b.a\r\n\r\n\r\n");
  setup.translation = nullptr;
  EXPECT_EQ(TextPart(Written(setup, Header(1), "a@b.\x84\r")), "a@b.\x84\r\n\r\n\r\n");
}

// The group opened before the header closes after the first ordinary text line; the kludge line
// ahead of it does not count. Kludges are set in their own font instead of being marked with "@",
// and an "@" in the text is doubled. The literals are split where a command's first letter, such
// as the E of ENDF, would be read as a hex digit.
TEST(MessageWriterTest, SprintTextKeepsTheHeaderWithTheFirstLine) {
  PrintSetup setup = FileSetup();
  setup.sprint = true;
  const std::string out = Written(setup, Header(1), "\x01PID: X\rmail@host\rmore\r");
  const std::size_t rule = out.find("\x0F> \xC4\x0E");
  ASSERT_NE(rule, std::string::npos) << out;
  EXPECT_EQ(out.substr(rule),
            "\x0F> \xC4\x0E\x0F"
            "ENDF\x0E\r\n"
            "\x0F" "FONT LINEPRINTER\x0EPID: X\x0F" "ENDF\x0E\r\n"
            "mail@@host\r\n\x0F" "END GROUP\x0E\r\n"
            "more\r\n"
            "\r\n\r\n");
}

// With no text line to close the group, the writer must do so at the end of the message, or the
// group would run on into the next one. The closing part is 17 characters, counted from the line
// end before it.
TEST(MessageWriterTest, SprintGroupOfATextWithoutLineEndIsClosed) {
  PrintSetup setup = FileSetup();
  setup.sprint = true;
  const std::string out = Written(setup, Header(1), "");
  EXPECT_EQ(out.substr(0, 15), "\x0F" "BEGIN GROUP\x0E\r\n");
  EXPECT_EQ(out.substr(out.size() - 17), "\r\n\x0F" "END GROUP\x0E\r\n\r\n");
}

// The links are written as previous<>next, here 10<>15, behind the closed index entry. In
// reply-linked order the same header gives the subject alone.
TEST(MessageWriterTest, SprintSubjectEntryIsClosedAndCarriesTheLinksOutsideReplyOrder) {
  MsgHdr h = Header(12);
  h.prevreply = 10;
  h.nextreply = 15;
  PrintSetup setup = FileSetup();
  setup.sprint = true;
  setup.reply_linked = false;
  EXPECT_NE(Written(setup, h, "").find("Subject: \x02\x04Hello there\x0E\x0E\x06\x0F"
                                       "FONT LINEPRINTER\x0E"
                                       "10<>15\x0F"
                                       "ENDF\x0E\r\n"),
            std::string::npos);
  setup.reply_linked = true;
  EXPECT_NE(Written(setup, h, "").find("Subject: \x02\x04Hello there\x0E\x0E\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tessel
