/*
 * Draws single message lines into an empty ScreenBuffer, without a session or main loop, and
 * checks their characters and attributes. Header and Style give a line that carries no marks, and
 * each test changes only the fields it is about. DrawHeaderLine and ReadRowNumber are tested as a
 * pair: the number drawn in columns 1 to 5 must be read back from the screen as the same value, or
 * as 0 when it did not fit.
 */
#include "browser/header_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tessel {
namespace {

std::string Pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A message that earns no mark: it is received, both names have two words, and the date lies
// within the range set in Style.
MsgHdr Header() {
  MsgHdr h;
  h.msgnum = 7;
  h.msgattr = kMsgReceived;
  h.board = 2;
  h.postdate = "06-15-26";
  h.whofrom = "Alice Anders";
  h.whoto = "Bob Brown";
  h.subject = "Subject 7";
  return h;
}

// The sysop's name is given in capitals, yet mail to "Tessel Sysop" must match it, so the
// comparison does not depend on case.
LineStyle Style() {
  LineStyle style;
  style.sysop_upper = "TESSEL SYSOP";
  style.valid = {DayNumberOf(1991, 1, 1), DayNumberOf(2026, 12, 20)};
  return style;
}

std::string Attrs(const ScreenBuffer& image, int row) {
  std::string out;
  for (int col = 1; col <= kScreenCols; ++col) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", image.At(col, row).attr);
    out += hex;
  }
  return out;
}

TEST(HeaderLineTest, PlainLineHasEveryFieldInItsColumns) {
  ScreenBuffer image;
  DrawHeaderLine(image, 5, Header(), false, Style());
  EXPECT_EQ(image.RowText(5), "    7 " + Pad("Alice Anders", 21) + " " + Pad("Bob Brown", 21) +
                                  " " + Pad("Subject 7", 20) + " 06-15-26 ");
  std::string list_colour;
  for (int col = 1; col <= 80; ++col)
    list_colour += "1E";
  EXPECT_EQ(Attrs(image, 5), list_colour);
}

// From and To are cut to 21 characters and the subject to 20. Columns 28, 50 and 71 must stay
// blank, since a longer text would otherwise run into the next field or a mark column.
TEST(HeaderLineTest, LongFieldsAreCutToTheirColumns) {
  MsgHdr h = Header();
  h.whofrom = "Bartholomew Longname-Smythe";  // 27 characters
  h.whoto = "Wilhelmina Longname-Jones";      // 25
  h.subject = "A subject that is rather long indeed";
  ScreenBuffer image;
  DrawHeaderLine(image, 2, h, false, Style());
  EXPECT_EQ(image.RowText(2, 7, 21), "Bartholomew Longname-");
  EXPECT_EQ(image.RowText(2, 28, 1), " ");
  EXPECT_EQ(image.RowText(2, 29, 21), "Wilhelmina Longname-J");
  EXPECT_EQ(image.RowText(2, 50, 1), " ");
  EXPECT_EQ(image.RowText(2, 51, 20), "A subject that is ra");
  EXPECT_EQ(image.RowText(2, 71, 1), " ");
}

// One message and the marks expected on its line. The four columns belong to the sender, the
// recipient, the date and the tag.
struct MarkCase {
  const char* what;
  bool wisdom;
  bool tagged;
  std::string whofrom, whoto, postdate;
  std::uint8_t msgattr;
  // Expected character and attribute at columns 6, 28, 71 and 80.
  std::string marks;
  std::uint8_t attr6, attr28, attr71, attr80;
};

TEST(HeaderLineTest, MarksFollowWisdomTagsAndUnreadSysopMail) {
  const std::uint8_t L = 0x1E;
  // With wisdom on, one-word names such as "Johnny" get a question mark but "All" does not, and
  // 12-31-90 is marked for being one day before the valid range starts. The star for unread sysop
  // mail needs no wisdom. Deletion dims cells without a mark to 17h and leaves 1Ch on those that
  // have one.
  const MarkCase cases[] = {
      {"no marks without wisdom", false, false, "Johnny", "Fred", "12-31-90", kMsgReceived, "    ",
       L, L, L, L},
      {"handles and date with wisdom", true, false, "Johnny", "Fred", "12-31-90", kMsgReceived,
       "??? ", 0x1C, 0x1C, 0x1C, L},
      {"full names and a good date", true, false, "Alice Anders", "All", "06-15-26", kMsgReceived,
       "    ", L, L, L, L},
      {"tag mark", false, true, "Alice Anders", "Bob Brown", "06-15-26", kMsgReceived, "   \x11", L,
       L, L, 0x1C},
      {"unread to Sysop without wisdom", false, false, "Alice Anders", "sysop", "06-15-26", 0,
       " *  ", L, 0x9C, L, L},
      {"unread to the sysop's name wins over the handle mark", true, false, "Alice Anders",
       "Tessel Sysop", "06-15-26", 0, " *  ", L, 0x9C, L, L},
      {"received mail to Sysop has no star", false, false, "Alice Anders", "Sysop", "06-15-26",
       kMsgReceived, "    ", L, L, L, L},
      {"deleted line is dim, marks keep their colour", true, true, "Johnny", "Bob Brown",
       "06-15-26", kMsgReceived | kMsgDeleted, "?  \x11", 0x1C, 0x17, 0x17, 0x1C},
  };
  for (const MarkCase& c : cases) {
    MsgHdr h = Header();
    h.whofrom = c.whofrom;
    h.whoto = c.whoto;
    h.postdate = c.postdate;
    h.msgattr = c.msgattr;
    LineStyle style = Style();
    style.wisdom = c.wisdom;
    ScreenBuffer image;
    DrawHeaderLine(image, 3, h, c.tagged, style);
    // Joins the four mark columns into one string, so a failure shows them together.
    const std::string marks = {
        static_cast<char>(image.At(6, 3).ch), static_cast<char>(image.At(28, 3).ch),
        static_cast<char>(image.At(71, 3).ch), static_cast<char>(image.At(80, 3).ch)};
    EXPECT_EQ(marks, c.marks) << c.what;
    EXPECT_EQ(image.At(6, 3).attr, c.attr6) << c.what;
    EXPECT_EQ(image.At(28, 3).attr, c.attr28) << c.what;
    EXPECT_EQ(image.At(71, 3).attr, c.attr71) << c.what;
    EXPECT_EQ(image.At(80, 3).attr, c.attr80) << c.what;
  }
}

TEST(HeaderLineTest, DateFollowsTheCountryFormat) {
  LineStyle style = Style();
  style.country.date_format = 1;
  style.country.date_separator = '.';
  ScreenBuffer image;
  MsgHdr h = Header();
  h.postdate = "03-09-92";
  DrawHeaderLine(image, 2, h, false, style);
  // The stored date is month-day-year, so 03-09-92 is 9 March. The day comes first and its leading
  // zero turns into a blank, which keeps the field eight columns wide; the month keeps its zero.
  EXPECT_EQ(image.RowText(2, 72, 8), " 9.03.92");
}

struct NumberCase {
  long msgnum;
  bool hex;
  std::string field;
  long read_back;
};

TEST(HeaderLineTest, NumberFieldAndReadBackInBothBases) {
  // Decimal numbers are right-aligned in five columns, while hex ones are a blank and four digits.
  // -9999 just fits, but -32768 needs six characters, so the field is filled with stars and reads
  // back as 0.
  const NumberCase cases[] = {
      {255, true, " 00FF", 255},
      {255, false, "  255", 255},
      {32767, false, "32767", 32767},
      {32767, true, " 7FFF", 32767},
      {1, false, "    1", 1},
      {10, true, " 000A", 10},
      // Damaged numbers: the field keeps its five columns; none reads as a message.
      {-9999, false, "-9999", -9999},
      {-32768, false, "*****", 0},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(NumberField(c.msgnum, c.hex), c.field) << c.msgnum;
    ScreenBuffer image;
    MsgHdr h = Header();
    // The record holds 16 bits, and the cases stay within -32768 to 32767, so the cast changes
    // none of them.
    h.msgnum = static_cast<std::int16_t>(c.msgnum);
    LineStyle style = Style();
    style.hexnumbers = c.hex;
    DrawHeaderLine(image, 4, h, false, style);
    EXPECT_EQ(image.RowText(4, 1, 5), c.field);
    // The base has to be passed again, because nothing in the field tells whether its digits are
    // decimal or hex.
    EXPECT_EQ(ReadRowNumber(image, 4, c.hex), c.read_back) << c.field;
  }
}

// Blanks around a number are accepted, but a blank inside it, as in " 1 2 ", or one wrong digit,
// as in " 0G01", makes the whole field read as 0. Small hex letters count as digits, and a minus
// sign is kept.
TEST(HeaderLineTest, RowsWithoutANumberReadZero) {
  const struct {
    std::string text;
    bool hex;
    long value;
  } cases[] = {
      {"     ", false, 0},  {"  12 ", false, 12}, {" 1 2 ", false, 0}, {"abcde", false, 0},
      {" 00ff", true, 255}, {" 0G01", true, 0},   {"     ", true, 0},  {"   -1", false, -1},
  };
  for (const auto& c : cases) {
    ScreenBuffer image;
    for (int col = 1; col <= 5; ++col) {
      // Screen columns count from 1 and the text from 0. The characters are put in directly,
      // because DrawHeaderLine would not produce most of these fields.
      image.At(col, 9).ch = static_cast<std::uint8_t>(c.text[static_cast<std::size_t>(col - 1)]);
    }
    EXPECT_EQ(ReadRowNumber(image, 9, c.hex), c.value) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace tessel
