// The header dump with its field highlighting and declaration screen.
#include "view/hex_dump.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/view/case_name.h"

#include "viewer_fixture.h"

namespace tessel::testing_view {
namespace {

constexpr std::uint8_t kRedBackground = 0x40;

// Tests of this fixture queue keys and callbacks in input_ and then call Dump(). Screens have to
// be copied by a callback in mid-script, because HeaderDump puts the former screen back before it
// returns.
class HeaderDumpTest : public ViewerTest {
 protected:
  HeaderDumpTest() {
    header_ = PlainHeader(7);
    // The escape ends at 81h because r is no hexadecimal digit. The name counts J, the umlaut, r,
    // g, e, n, a blank, M and the full stop: nine bytes.
    header_.whofrom = "J\x81rgen M.";  // length byte 09h, then the umlaut
    // Two different bytes, so that the dump reveals their order.
    header_.destnet = 0x1234;
    // Encoded once, here: a test that changes header_ later has to encode it again, since Dump()
    // passes on bytes_ alone.
    bytes_ = EncodeMsgHdr(header_);
  }
  // Running out of script is a normal end here, so that a test may stop at any point and still
  // reach its checks. Tests that need the whole script to be used up check input_.empty()
  // afterwards.
  void Dump() {
    try {
      HeaderDump(*ctx_, bytes_);
    } catch (const ScriptExhausted&) {
    }
  }
  // Columns of a row whose background is red.
  static std::vector<int> Marked(const ScreenBuffer& s, int row) {
    std::vector<int> cols;
    for (int col = 1; col <= kScreenCols; ++col) {
      // The mask keeps the three background bits and drops the foreground and the top bit: 4Fh &
      // 70h gives 40h, whatever the text colour.
      if ((s.At(col, row).attr & 0x70) == kRedBackground)
        cols.push_back(col);
    }
    return cols;
  }
  // Both ends are included: Span(45, 57) holds 13 columns. A first column beyond the last gives an
  // empty list.
  static std::vector<int> Span(int first, int last) {
    std::vector<int> cols;
    for (int c = first; c <= last; ++c)
      cols.push_back(c);
    return cols;
  }
  // Marked() lists columns in ascending order, so for a comparison with it the columns of a must
  // lie to the left of those of b.
  static std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  MsgHdr header_;
  MsgHdrBytes bytes_;
};

TEST_F(HeaderDumpTest, ShowsBytesAndAsksForHighlighting) {
  ScreenBuffer seen;
  // Taken before the dump opens, for the check at the end that nothing of it remains on the
  // screen.
  const ScreenBuffer before = ctx_->screen.live();
  // The callback stands before 'N' and thus sees the question while it is still open.
  input_.Then([&] { seen = ctx_->screen.live(); }).Char('N');
  Dump();
  EXPECT_EQ(seen.RowText(7, 5, 25), "\xDA\xC4[hex dump of header #7]");
  // This heading fixes the geometry used throughout: byte k of a row has its digits at column 10 +
  // 3 * k and its character at column 59 + k. Byte 15 therefore stands at columns 55-56 and at
  // column 74.
  EXPECT_EQ(seen.RowText(9, 10, 65),
            "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  0123456789ABCDEF");
  EXPECT_EQ(seen.RowText(10, 7, 68), std::string(68, '\xC4'));
  EXPECT_EQ(seen.At(10, 9).attr, 0x07);
  // msgnum 7, prevreply 0 ...; destnet 1234h little-endian at offsets 12-13.
  EXPECT_EQ(seen.RowText(11, 7, 52), "00 07 00 00 00 00 00 00 00 00 00 00 00 34 12 00 00  ");
  // The offset label is drawn in normal intensity, the digits of the bytes in bright white.
  EXPECT_EQ(seen.At(7, 11).attr, 0x07);
  EXPECT_EQ(seen.At(10, 11).attr, 0x0F);
  // Offset 12 holds 34h, the digit 4, at column 59 + 12 = 71. The other bytes of the row are below
  // 20h and appear as dots.
  EXPECT_EQ(seen.RowText(11, 59, 16), "............4...");
  EXPECT_EQ(seen.RowText(12, 7, 2), "10");
  EXPECT_EQ(seen.RowText(22, 7, 2), "B0");
  // Whofrom at offset 78: its length byte 09h is a dot, the umlaut itself.
  EXPECT_EQ(seen.At(59 + 14, 15).ch, '.');
  // Offset 79 is the last of its row (79 = 4 * 16 + 15), so the next character, at offset 80,
  // opens row 16 at column 59.
  EXPECT_EQ(seen.At(59 + 15, 15).ch, 'J');
  EXPECT_EQ(seen.At(59 + 15, 15).attr, 0x0E);
  EXPECT_EQ(seen.At(59, 16).ch, 0x81);
  EXPECT_EQ(seen.At(59, 16).attr, 0x07);
  EXPECT_EQ(seen.RowText(15, 10 + 3 * 14, 2), "09");
  // Row 22 holds bytes 176-186; the hexadecimal part of the rest is blank.
  EXPECT_EQ(seen.RowText(22, 43, 16), std::string(16, ' '));
  EXPECT_EQ(seen.At(70, 22).ch, ' ');
  EXPECT_EQ(seen.RowText(24, 26, 31), "Highlight location and contents");
  EXPECT_EQ(seen.RowText(25, 25, 33), "of record fields in header [Y,n]?");
  EXPECT_EQ(seen.At(26, 24).attr, ctx_->colours().StatusColour);
  EXPECT_EQ(ctx_->screen.live(), before);
}

// Walks through the screens in one run: question, field list, highlighting, declarations,
// highlighting again and back to the list. What is checked is that position and colours survive
// each change of screen.
TEST_F(HeaderDumpTest, MarksFieldsAndShowsDeclarations) {
  ScreenBuffer list;
  ScreenBuffer entry7;
  ScreenBuffer entry17;
  ScreenBuffer declarations;
  ScreenBuffer back_in_list;
  // The callback refers to the buffer handed in and runs only during Dump(), so these buffers have
  // to be locals of the test and not temporaries.
  const auto snap = [&](ScreenBuffer& into) {
    return [&into, this] { into = ctx_->screen.live(); };
  };
  // Enter accepts the default answer to the question. Home puts the bar on entry 1 whatever Up did
  // before, so that the six Downs below end on entry 7.
  input_.Key(key::kEnter).Then(snap(list)).Key(key::kUp).Key(key::kHome);
  for (int i = 0; i < 6; ++i)
    input_.Key(key::kDown);
  // The first Enter chooses the entry in the list. 'x' merely dismisses the declarations; the
  // second Enter leaves the highlighting for the list, which Esc then quits.
  input_.Key(key::kEnter)
      .Then(snap(entry7))
      .Key(key::kEnd)
      .Then(snap(entry17))
      .Key(key::kAltP)
      .Then(snap(declarations))
      .Char('x')
      .Key(key::kEnter)
      .Then(snap(back_in_list))
      .Key(key::kEsc);
  Dump();

  // Entry n stands on row 2 + n, which puts entry 1 on row 3 and entry 17 on row 19.
  EXPECT_EQ(list.RowText(3, 3, 21), " Message number      ");
  EXPECT_EQ(list.RowText(19, 4, 7), "Subject");
  // The bar reaches from column 3 to column 23, beyond the text on both sides; the row below it
  // keeps the dialog colour.
  EXPECT_EQ(list.At(3, 3).attr, ctx_->colours().ListColour);
  EXPECT_EQ(list.At(23, 3).attr, ctx_->colours().ListColour);
  EXPECT_EQ(list.At(3, 4).attr, ctx_->colours().DialogColour);
  EXPECT_EQ(list.RowText(24, 15, 53),
            "Select header field to highlight with \x18 or \x19 and \x11\xC4\xD9,");
  EXPECT_EQ(list.RowText(25, 31, 22), "press [esc] to quit.  ");

  // The key help of the highlighting stays inside the row, its last key
  // included.
  const std::string help =
      " [Alt-P] declarations  [\x19] next  [\x18] previous field  [\x11\xC4\xD9] choose  "
      "[esc] quit";
  // The text has 77 characters, so three blanks complete the row. It must not exceed the row: the
  // unsigned difference would wrap around to a huge length.
  EXPECT_EQ(entry7.RowText(24), help + std::string(kScreenCols - help.size(), ' '));
  // Only what stands between the brackets is highlighted. Column 25 is an arrow, while columns 24
  // and 26 are its brackets and belong to the second list.
  for (int col : {3, 7, 25, 35, 55, 57, 69, 71})
    EXPECT_EQ(entry7.At(col, 24).attr, ctx_->colours().StatusHighlight) << col;
  for (int col : {2, 8, 24, 26, 36, 54, 58, 72, 74})
    EXPECT_EQ(entry7.At(col, 24).attr, ctx_->colours().StatusColour) << col;

  // Entry 7: bytes 12-15 on row 11 and byte 20 on row 12.
  EXPECT_EQ(Marked(entry7, 11), Join(Span(45, 57), Span(71, 74)));
  // Byte 20 is number 4 of its row: digits at 10 + 3 * 4 = 22 and 23, blanks at 21 and 24,
  // character at 59 + 4 = 63.
  EXPECT_EQ(Marked(entry7, 12), Join(Span(21, 24), {63}));
  EXPECT_TRUE(Marked(entry7, 13).empty());
  EXPECT_EQ(entry7.RowText(25, 1, 80).find("Destination address (net, node : word; zone : byte)") !=
                std::string::npos,
            true);

  // Entry 17: bytes 114-186 over rows 18-22.
  EXPECT_TRUE(Marked(entry17, 17).empty());
  // 114 = 7 * 16 + 2, hence row 11 + 7 = 18, with the marking starting at the blank in column 9 +
  // 3 * 2 = 15 and at the character in column 61.
  EXPECT_EQ(Marked(entry17, 18), Join(Span(15, 57), Span(61, 74)));
  for (int row = 19; row <= 21; ++row) {
    EXPECT_EQ(Marked(entry17, row), Join(Span(9, 57), Span(59, 74))) << row;
  }
  // 186 = 11 * 16 + 10, so the marking ends with the blank at column 12 + 3 * 10 = 42 and the
  // character at column 69.
  EXPECT_EQ(Marked(entry17, 22), Join(Span(9, 42), Span(59, 69)));
  EXPECT_TRUE(Marked(entry7, 11).size() > 0);

  EXPECT_NE(declarations.RowText(1).find("Msghdr.Bbs"), std::string::npos);
  EXPECT_EQ(declarations.RowText(25, 2, 38), "Press any key to return to last screen");
  EXPECT_EQ(declarations.RowText(23, 5, 7), "subject");
  EXPECT_EQ(declarations.RowText(3, 5, 6), "msgnum");
  // Alt-P was pressed on entry 17, so the subject's row is in reverse while the row above it keeps
  // the plain colours.
  EXPECT_EQ(declarations.At(5, 23).attr, 0x70);
  EXPECT_EQ(declarations.At(5, 22).attr, 0x17);
  EXPECT_EQ(declarations.At(1, 1).attr, 0x70);

  // Back in the list, the bar stands on the entry last highlighted.
  EXPECT_EQ(back_in_list.At(3, 19).attr, ctx_->colours().ListColour);
  EXPECT_EQ(back_in_list.At(3, 3).attr, ctx_->colours().DialogColour);
  // Dump() swallows the end of the script, but keys left over would mean that the dump returned
  // too early.
  EXPECT_TRUE(input_.empty());
}

// One entry of the field list: the header bytes it covers, the help text
// and the declaration rows it lights up.
struct FieldCase {
  int entry;  // 1-17
  // Expected in the list on row 2 + entry, and also the source of the test's name.
  std::string name;
  std::vector<std::pair<int, int>> bytes;  // runs of header offsets
  // Need only occur somewhere in row 25, so its position is left open.
  std::string help;
  // In ascending order, as the test collects the lit rows from top to bottom.
  std::vector<int> declaration_rows;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FieldCase. Without it a failure would show the raw bytes of the parameter.
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << "entry " << c.entry << " '" << c.name << "'";
}

class HeaderFieldTest : public HeaderDumpTest, public testing::WithParamInterface<FieldCase> {};

TEST_P(HeaderFieldTest, MarksItsBytesHelpAndDeclarations) {
  const FieldCase& c = GetParam();
  ScreenBuffer list;
  ScreenBuffer marked;
  ScreenBuffer declarations;
  input_.Char('Y').Then([&] { list = ctx_->screen.live(); }).Key(key::kEnter);
  // Tab goes on to the next entry during the highlighting, so entry 1 needs none and entry 17
  // needs sixteen.
  for (int i = 1; i < c.entry; ++i)
    input_.Key(key::kTab);
  input_.Then([&] { marked = ctx_->screen.live(); })
      .Key(key::kAltP)
      .Then([&] { declarations = ctx_->screen.live(); })
      .Char('x')
      .Key(key::kEsc);
  Dump();

  // The blank behind the name is compared too, so that a longer text with the same beginning does
  // not pass.
  EXPECT_EQ(list.RowText(2 + c.entry, 4, static_cast<int>(c.name.size()) + 1), c.name + " ");
  // Cells of the bytes: the digits with the blank before the first and
  // after the last byte of each row, and the characters.
  std::vector<std::vector<int>> expected(12);
  for (auto [first, last] : c.bytes) {
    // Cuts a run into one piece per screen row. The run 42-77 of entry 15 becomes 42-47, 48-63 and
    // 64-77; the first piece covers columns 39-57 and 69-74 of row 13, the last one columns 9-51
    // and 59-72 of row 15.
    for (int b = first; b <= last;) {
      const int row_end = std::min(last, (b / 16) * 16 + 15);
      std::vector<int>& cols = expected[static_cast<std::size_t>(b / 16)];
      // From the blank before the first byte to the blank after the last. Blanks between
      // neighbouring bytes are inside the span, which makes the marking one unbroken bar.
      const std::vector<int> hex = Span(9 + 3 * (b % 16), 12 + 3 * (row_end % 16));
      const std::vector<int> chars = Span(59 + b % 16, 59 + row_end % 16);
      cols.insert(cols.end(), hex.begin(), hex.end());
      cols.insert(cols.end(), chars.begin(), chars.end());
      // The loop header has no step of its own: the next piece begins at the first byte of the
      // following row, or the loop ends.
      b = row_end + 1;
    }
  }
  // Pieces were appended as digits, then characters, which is out of order once a row has two of
  // them. For entry 8, row 12 collects 9-21, 59-62, 24-27 and 64, whereas Marked() reports from
  // left to right.
  for (std::vector<int>& cols : expected)
    std::sort(cols.begin(), cols.end());
  // Rows without a byte of the field are compared as well, with an empty list, so stray red
  // anywhere in the dump fails.
  for (int row = 11; row <= 22; ++row)
    EXPECT_EQ(Marked(marked, row), expected[static_cast<std::size_t>(row - 11)]) << "row " << row;
  EXPECT_NE(marked.RowText(25).find(c.help), std::string::npos) << marked.RowText(25);

  std::vector<int> lit;
  // The 21 declaration rows are told apart by the first letter of the name, at column 5.
  for (int row = 3; row <= 23; ++row) {
    if (declarations.At(5, row).attr == 0x70)
      lit.push_back(row);
  }
  EXPECT_EQ(lit, c.declaration_rows);
  EXPECT_TRUE(input_.empty());
}

// Taken together the runs cover offsets 0-186 without gap or overlap, and the declaration rows
// cover 3-23 once each. Text fields include their length byte: "To" takes 42-77, 36 bytes for 35
// characters.
INSTANTIATE_TEST_SUITE_P(
    Entries, HeaderFieldTest,
    testing::Values(
        FieldCase{1, "Message number", {{0, 1}}, "Message number (valid range: 1 .. 32767)", {3}},
        FieldCase{2, "Reply to #", {{2, 3}}, "Number of previous message in reply chain", {4}},
        FieldCase{3, "See also #", {{4, 5}}, "Number of next message in reply chain", {5}},
        FieldCase{4, "Times read", {{6, 7}}, "Number of times this message has been read", {6}},
        FieldCase{5, "Text start block", {{8, 9}}, "Record number offset to start of text", {7}},
        FieldCase{
            6, "Allocated blocks", {{10, 11}}, "Number of text blocks belonging to message", {8}},
        FieldCase{7,
                  "Destination address",
                  {{12, 15}, {20, 20}},
                  "Destination address (net, node : word; zone : byte)",
                  {9, 10, 13}},
        FieldCase{8,
                  "Origin address",
                  {{16, 19}, {21, 21}},
                  "Origin address (net, node : word; zone : byte)",
                  {11, 12, 14}},
        FieldCase{9, "Message cost", {{22, 23}}, "Cost to user for posting message", {15}},
        FieldCase{10, "Message flags", {{24, 24}}, "Message attribute flags (bitmap field)", {16}},
        FieldCase{11, "Net flags", {{25, 25}}, "Netmail attribute flags (bitmap field)", {17}},
        FieldCase{
            12, "Board number", {{26, 26}}, "Message area to which message is a member", {18}},
        FieldCase{
            13, "Time", {{27, 32}}, "Time at which message was posted (format: [h]h:mm)", {19}},
        FieldCase{
            14, "Date", {{33, 41}}, "Date at which message was posted (format: mm-dd-yy)", {20}},
        FieldCase{15, "To", {{42, 77}}, "Name of addressee (length: 35 characters)", {21}},
        FieldCase{16, "From", {{78, 113}}, "Name of originator (length: 35 characters)", {22}},
        FieldCase{17,
                  "Subject",
                  {{114, 186}},
                  "Brief description of message's contents (length: 72 characters)",
                  {23}}),
    [](const testing::TestParamInfo<FieldCase>& case_info) {
      // googletest admits only letters, digits and underscores in such names, so a text like
      // "Reply to #" cannot be used as it is.
      return testing_names::CaseName(case_info.index, case_info.param.name);
    });

// Reaches entry 8 across the end of the list. HeaderFieldTest tabs forward from entry 1 and would
// not notice if Tab stopped at entry 17.
TEST_F(HeaderDumpTest, AddressDeclarationsMarkNetNodeAndZoneRows) {
  ScreenBuffer declarations;
  input_.Char('Y').Key(key::kEnd).Key(key::kEnter);
  for (int i = 0; i < 8; ++i)
    input_.Key(key::kTab);  // 17 -> 1 -> ... -> 8
  input_.Key(key::kAltP).Then([&] { declarations = ctx_->screen.live(); }).Char('x').Key(key::kEsc);
  Dump();
  std::vector<int> marked;
  for (int row = 3; row <= 23; ++row) {
    if (declarations.At(5, row).attr == 0x70)
      marked.push_back(row);
  }
  // orignet, orignode and origzone.
  EXPECT_EQ(marked, (std::vector<int>{11, 12, 14}));
  EXPECT_TRUE(input_.empty());
}

// No key follows Alt-P, so nothing but the passing of time can close the declarations. The
// difference of the two clock readings spans the whole run and may exceed the minute by less than
// a second.
TEST_F(HeaderDumpTest, DeclarationsStayAMinuteAtMost) {
  input_.Char('Y').Key(key::kEnter).Key(key::kAltP);
  const std::uint64_t start = clock_.MonotonicMs();
  Dump();
  // The script ends during the highlighting after the declarations timed out.
  EXPECT_GE(clock_.MonotonicMs() - start, 60000u);
  EXPECT_LT(clock_.MonotonicMs() - start, 61000u);
}

TEST_F(HeaderDumpTest, HexadecimalNumbersInTheTitle) {
  ctx_->settings.hexnumbers = true;
  header_.msgnum = 255;
  // The new number reaches the dump only through bytes_, which still holds message 7 until this
  // line.
  bytes_ = EncodeMsgHdr(header_);
  ScreenBuffer seen;
  input_.Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  Dump();
  // Column 7 lies behind the corner and the line of the frame. 255 is padded to four digits, 00FF.
  EXPECT_EQ(seen.RowText(7, 7, 26), "[hex dump of header #00FF]");
}

}  // namespace
}  // namespace tessel::testing_view

namespace tessel::testing_view {
namespace {

TEST_F(ViewerTest, MonochromeHeaderDumpMarksInReverse) {
  // Has to come first, as it replaces ctx_ and with it the screen and the settings.
  UseMonochrome();
  const MsgHdrBytes bytes = EncodeMsgHdr(PlainHeader(7));
  ScreenBuffer list;
  ScreenBuffer marked;
  input_.Char('Y')
      .Then([&] { list = ctx_->screen.live(); })
      .Key(key::kEnter)
      .Then([&] { marked = ctx_->screen.live(); })
      .Key(key::kEsc);
  // Dump() belongs to HeaderDumpTest, so this test catches the end of the script itself.
  try {
    HeaderDump(*ctx_, bytes);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(list.At(3, 3).attr, 0x0F);
  // Entry 1, msgnum: bytes 0 and 1 with the blanks around them.
  for (int col = 9; col <= 15; ++col)
    EXPECT_EQ(marked.At(col, 11).attr, 0x70) << col;
  // Column 16 is the first digit of byte 2 (10 + 3 * 2) and must be outside the bar, just as its
  // character at column 61 is.
  EXPECT_EQ(marked.At(16, 11).attr, 0x0F);
  EXPECT_EQ(marked.At(59, 11).attr, 0x70);
  EXPECT_EQ(marked.At(60, 11).attr, 0x70);
  EXPECT_EQ(marked.At(61, 11).attr, 0x07);
  EXPECT_TRUE(input_.empty());
}

}  // namespace
}  // namespace tessel::testing_view

namespace tessel::testing_view {
namespace {

TEST_F(ViewerTest, TextDumpFrameAndCharacterColumn) {
  std::vector<std::uint8_t> image(kRawImageBytes, 0);
  // The bytes sit on both sides of each border of the display rules: 1Fh and 20h, 7Eh and 7Fh, FEh
  // and FFh.
  const std::uint8_t first_row[16] = {0x05, 'A',  ' ',  '~',  0x7F, 0x80, 0x81, 0xFE,
                                      0xFF, 0x00, 0x1F, 0x0D, 0x8D, 'z',  0x01, 0x0A};
  std::copy(std::begin(first_row), std::end(first_row), image.begin());
  ScreenBuffer seen;
  input_.Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  // No handler surrounds the call, so the dump must end with the Esc of the script; asking for a
  // further key would fail the test.
  TextDump(*ctx_, image, 1);
  const ColourScheme& c = ctx_->colours();

  // This dump has its own geometry: digits at column 8 + 3 * k and characters at 58 + k, with
  // three blanks between the two parts.
  EXPECT_EQ(seen.RowText(4, 8, 66),
            "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   0123456789ABCDEF");
  EXPECT_EQ(seen.At(8, 4).attr, 0x17);
  EXPECT_EQ(seen.RowText(5, 8, 66), std::string(66, '\xC4'));
  EXPECT_EQ(seen.At(73, 5).attr, 0x17);
  EXPECT_EQ(seen.At(6, 3).attr, c.WorkAreaColour);
  EXPECT_EQ(seen.At(75, 22).attr, c.WorkAreaColour);
  EXPECT_EQ(seen.At(5, 3).attr, 0x07);
  EXPECT_EQ(seen.At(1, 24).attr, 0x07);
  EXPECT_EQ(seen.RowText(25, 16, 57), "[home] [end]  [PgUp] [PgDn] scroll  [esc] continue       ");
  EXPECT_EQ(seen.At(17, 25).attr, c.StatusHighlight);
  EXPECT_EQ(seen.At(16, 25).attr, c.StatusColour);
  EXPECT_EQ(seen.At(1, 25).attr, c.StatusColour);

  EXPECT_EQ(seen.RowText(6, 8, 50), "05 41 20 7E 7F 80 81 FE FF 00 1F 0D 8D 7A 01 0A   ");
  EXPECT_EQ(seen.At(8, 6).attr, c.ListColour);
  EXPECT_EQ(seen.At(57, 6).attr, c.ListColour);
  // Characters from column 58: printable ones in the viewer colour, 80h-FEh
  // as themselves and the rest as dots, dim.
  const std::uint8_t chars[16] = {'.', 'A', ' ', '~', '.',  0x80, 0x81, 0xFE,
                                  '.', '.', '.', '.', 0x8D, 'z',  '.',  '.'};
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(seen.At(58 + k, 6).ch, chars[k]) << k;
    // Judged by the byte in the image and not by the character shown: 80h-FEh appear as themselves
    // and are dim all the same.
    const bool printable = first_row[k] >= 0x20 && first_row[k] <= 0x7E;
    EXPECT_EQ(seen.At(58 + k, 6).attr, printable ? c.ViewerColour : c.ViewerDimColour) << k;
  }
  // Row 21 is the sixteenth and last row of the page, 16 * 16 = 256 bytes.
  EXPECT_EQ(seen.RowText(21, 8, 3), "00 ");
}

// A key sequence of the text dump and the block it ends on.
struct TextDumpKeyCase {
  std::string name;
  std::vector<KeyCode> keys;
  int block;  // 0-based block shown at the end
  // Total for the whole sequence. A refused key adds one and leaves the page where it is.
  int beeps;
};

void PrintTo(const TextDumpKeyCase& c, std::ostream* os) {
  *os << c.name;
}

class TextDumpKeyTest : public ViewerTest, public testing::WithParamInterface<TextDumpKeyCase> {};

TEST_P(TextDumpKeyTest, TurnsPagesOrBeeps) {
  const TextDumpKeyCase& c = GetParam();
  // Three blocks whose count bytes (the first byte of each page) tell them
  // apart.
  std::vector<std::uint8_t> image(kRawImageBytes, 0);
  // Pages are 256 bytes apart, so the first cell of the dump alone tells which block is shown.
  image[0] = 0x10;
  image[256] = 0x20;
  image[512] = 0x30;
  std::string first_cell;
  for (KeyCode k : c.keys)
    input_.Key(k);
  input_.Then([&] { first_cell = ctx_->screen.live().RowText(6, 8, 2); }).Key(key::kEsc);
  const ScreenBuffer before = ctx_->screen.live();
  TextDump(*ctx_, image, 3);
  const char* const shown[] = {"10", "20", "30"};
  // Indexes the three texts above, so block has to stay within 0-2.
  EXPECT_EQ(first_cell, shown[c.block]);
  EXPECT_EQ(display_.sounds().size(), static_cast<std::size_t>(c.beeps));
  EXPECT_EQ(ctx_->screen.live(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TextDumpKeyTest,
    testing::Values(TextDumpKeyCase{"PgDn", {key::kPgDn}, 1, 0},
                    TextDumpKeyCase{"Down", {key::kDown}, 1, 0},
                    TextDumpKeyCase{"CtrlC", {key::kCtrlC}, 1, 0},
                    TextDumpKeyCase{"CtrlX", {key::kCtrlX}, 1, 0},
                    TextDumpKeyCase{"End", {key::kEnd}, 2, 0},
                    TextDumpKeyCase{"CtrlF", {key::kCtrlF}, 2, 0},
                    TextDumpKeyCase{"End then PgUp", {key::kEnd, key::kPgUp}, 1, 0},
                    TextDumpKeyCase{"End then Up", {key::kEnd, key::kUp}, 1, 0},
                    TextDumpKeyCase{"End then CtrlE", {key::kEnd, key::kCtrlE}, 1, 0},
                    TextDumpKeyCase{"End then CtrlR", {key::kEnd, key::kCtrlR}, 1, 0},
                    TextDumpKeyCase{"End then Home", {key::kEnd, key::kHome}, 0, 0},
                    TextDumpKeyCase{"End then CtrlA", {key::kEnd, key::kCtrlA}, 0, 0},
                    TextDumpKeyCase{"PgUp on the first page beeps", {key::kPgUp}, 0, 1},
                    TextDumpKeyCase{"Down on the last page beeps", {key::kEnd, key::kDown}, 2, 1},
                    // Keys outside the set beep and leave the page.
                    TextDumpKeyCase{"Right is refused", {key::kRight}, 0, 1}),
    [](const testing::TestParamInfo<TextDumpKeyCase>& case_info) {
      return testing_names::CaseName(case_info.index, case_info.param.name);
    });

}  // namespace
}  // namespace tessel::testing_view
