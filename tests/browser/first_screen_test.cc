// The main screen as it opens: rows 1, 2-24 and 25 cell for cell.
#include <gtest/gtest.h>

#include "browser/main_screen.h"
#include "browser_session.h"

namespace tessel::testing {
namespace {

// Fills up with blanks to the width, and also cuts a text that is longer.
std::string Pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The list line of a PlainHeaders message.
std::string PlainLine(int n) {
  // Right-aligns the number in five columns. It must have at most five digits, because 5 - size is
  // unsigned and would wrap round. The whole line comes to 5+1+21+1+21+1+20+10 = 80 columns.
  std::string number = std::to_string(n);
  number.insert(0, 5 - number.size(), ' ');
  return number + " " + Pad("Alice Anders", 21) + " " + Pad("Bob Brown", 21) + " " +
         Pad("Subject " + std::to_string(n), 20) + " 06-15-26 ";
}

// Writes the attributes of a row as two hex digits per column, 160 characters in all, so a whole
// row can be compared with a string made by Repeat.
std::string Attrs(const HeadlessDisplay& display, int row) {
  std::string out;
  for (int col = 1; col <= 80; ++col) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", display.Attr(col, row));
    out += hex;
  }
  return out;
}

std::string Repeat(const std::string& pair, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += pair;
  return out;
}

TEST(FirstScreenTest, HeadingPageAndStatusLineCellForCell) {
  BrowserSession session(PlainHeaders(30));
  // The script is empty, so Run ends with false at the first look for a key and the opening screen
  // is the image left to inspect.
  EXPECT_FALSE(session.Run());
  const HeadlessDisplay& d = session.display();

  EXPECT_EQ(d.Text(1), "    # From" + std::string(18, ' ') + "To" + std::string(20, ' ') +
                           "Subject" + std::string(14, ' ') + "    Date ");
  EXPECT_EQ(Attrs(d, 1), Repeat("70", 80));

  // 23 of the 30 messages fit on the page, message 1 on row 2 up to message 23 on row 24.
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(d.Text(row), PlainLine(row - 1)) << row;
    // The bar on row 2 turns the background red and keeps the foreground.
    EXPECT_EQ(Attrs(d, row), Repeat(row == 2 ? "4E" : "1E", 80)) << row;
  }

  // The "\xB3" pieces stand alone because a hex escape takes in every hex digit after it:
  // "\xB3F10" would be read as one escape.
  EXPECT_EQ(d.Text(25), "   30 " + Pad("Local chat", 40) + " " + "  \x11\xC4\xD9 text" + "\xB3" +
                            "    0" + "\x11\xB3" + "   30" + "\xB3" + "F10 Menu ");
  // The runs add up to 6+10+55+3+6 = 80 columns. Those in 74h cover "Local chat" in columns 7 to
  // 16 and "F10" in columns 72 to 74.
  EXPECT_EQ(Attrs(d, 25), Repeat("70", 6) + Repeat("74", 10) + Repeat("70", 55) + Repeat("74", 3) +
                              Repeat("70", 6));
}

TEST(FirstScreenTest, ReadOnlyHeadingAndNotice) {
  SessionOptions options;
  options.read_write = false;
  BrowserSession session(PlainHeaders(30), options);
  std::string notice_row25;
  std::string box_row;
  // Runs while the notice waits for its key, so both texts are copied before Enter takes the box
  // away.
  session.keys().Then([&] {
    notice_row25 = session.Live().RowText(25);
    box_row = session.Live().RowText(10, 19, 45);
  });
  session.keys().Key(key::kEnter);  // acknowledges the warning
  EXPECT_FALSE(session.Run());
  EXPECT_NE(notice_row25.find("Read this, Tessel."), std::string::npos) << notice_row25;
  EXPECT_EQ(box_row, "The program is currently in \"read only\"-mode.");
  // The notice leaves the list as it was.
  EXPECT_EQ(session.Text(72, 1, 8), "Date R/O");
  // "Date" moves from column 76 to column 72 to make room for "R/O", which starts at column 77 in
  // the highlighted colour.
  EXPECT_EQ(session.Attr(77, 1), 0x74);
  EXPECT_EQ(session.Attr(76, 1), 0x70);
  EXPECT_EQ(session.Text(1, 25, 5), "   30");
  EXPECT_EQ(session.BarRow(), 2);
}

TEST(FirstScreenTest, HexadecimalNumbersShowFourDigitsAndReadBack) {
  SessionOptions options;
  options.hexnumbers = true;
  std::vector<MsgHdr> headers = PlainHeaders(30);
  // Index 5 is the sixth message, which is on row 7 because the list starts on row 2.
  headers[5].msgnum = 255;
  BrowserSession session(headers, options);
  long read_back = 0;
  session.keys().Then(
      [&] { read_back = static_cast<MainScreen*>(session.ctx().list_control)->ReadRowNumber(7); });
  session.keys().Text("F");  // not a command: beeps
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Text(1, 7, 5), " 00FF");
  EXPECT_EQ(session.Text(1, 2, 5), " 0001");
  EXPECT_EQ(read_back, 255);
  EXPECT_EQ(session.Beeps(), 1);
}

TEST(FirstScreenTest, MonochromeBarIsReverseVideo) {
  SessionOptions options;
  options.monochrome = true;
  BrowserSession session(PlainHeaders(30), options);
  EXPECT_FALSE(session.Run());
  // The attributes are read directly because BarRow looks for a red background and 70h has none.
  EXPECT_EQ(session.Attr(1, 2), 0x70);
  EXPECT_EQ(session.Attr(80, 2), 0x70);
  EXPECT_EQ(session.Attr(1, 3), 0x0F);  // ListColour of the monochrome scheme
}

}  // namespace
}  // namespace tessel::testing

namespace tessel::testing {
namespace {

TEST(ScanStatusTest, SearchStatusDimsTheListAndShowsTheScanNumber) {
  BrowserSession session(PlainHeaders(30));
  ScreenBuffer scan;
  // Calls the two status methods from inside the running loop and copies the screen at once,
  // before the Down key is handled.
  session.keys().Then([&] {
    session.ctx().list_control->ShowSearchStatus();
    session.ctx().list_control->ShowScanNumber(1234);
    scan = session.Live();
  });
  session.keys().Key(key::kDown);
  EXPECT_FALSE(session.Run());
  // Row 2 is included, so the highlight bar must be dimmed along with the rest of the list.
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(scan.At(1, row).attr, 0x17) << row;
    EXPECT_EQ(scan.At(80, row).attr, 0x17) << row;
  }
  EXPECT_EQ(scan.RowText(25, 1, 47), " Searching... press any key to stop" + std::string(12, ' '));
  EXPECT_EQ(scan.At(21, 25).attr, 0x74);  // "any key" highlighted
  EXPECT_EQ(scan.At(2, 25).attr, 0x70);
  // The scan number stands in columns 66 to 70, where the opening screen shows the 30 messages;
  // the tag count beside it stays.
  EXPECT_EQ(scan.RowText(25, 48, 23), "  \x11\xC4\xD9 text\xB3    0\x11\xB3 1234");
}

}  // namespace
}  // namespace tessel::testing
