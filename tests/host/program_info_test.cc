// The program information screen: this machine's figures in their fields,
// sizes that never overflow them, the base's number range, the user.
#include "host/program_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_session.h"

namespace tessel::testing {
namespace {

// A size keeps its unit while its digits fit the field; otherwise it is divided by 1024, dropping
// the remainder, and tried again in the next unit. The limit is the digit count, not 1024: 1000 kb
// in three columns already becomes 0 mb, while 99999 kb stays as it is in five.
TEST(SizeFieldTest, SwitchesUnitsBeforeAFieldOverflows) {
  struct Case {
    std::uint64_t kb;
    int width;
    // Hexadecimal figures are padded with zeros to four digits and switch units above FFFF, even
    // in a field of width 5, where the first column stays blank. 0x10000 kb is 64 mb and so reads
    // 0040 mb.
    bool hex;
    const char* text;
  };
  const std::vector<Case> cases = {
      {640, 3, false, "640 kb"},
      {999, 3, false, "999 kb"},
      {1000, 3, false, "  0 mb"},
      {16 * 1024 * 1024, 3, false, " 16 gb"},
      {99999, 5, false, "99999 kb"},
      {100000, 5, false, "   97 mb"},
      {75 * 1024 * 1024, 5, false, "76800 mb"},
      {120 * 1024 * 1024, 5, false, "  120 gb"},
      {0, 5, false, "    0 kb"},
      {0xFFFF, 5, true, " FFFF kb"},
      {0x10000, 5, true, " 0040 mb"},
      {5476, 5, true, " 1564 kb"},
      {640, 4, true, "0280 kb"},
      {std::uint64_t{1} << 62, 5, false, "4294967296 tb"},  // past every unit: the number grows
  };
  for (const Case& c : cases)
    EXPECT_EQ(SizeField(c.kb, c.width, c.hex), c.text) << c.kb << " " << c.width;
}

// The release is cut down step by step until the text fits eight columns. "Linux 6.1" needs nine,
// so its blank goes; "Linux6.18" would still be nine, so there the minor number goes and the blank
// stays. "FreeBSD14" is too long as well, which leaves the name alone.
TEST(OperatingSystemTextTest, NameAndReleaseInEightColumns) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Linux 6.1.0-13-amd64", "Linux6.1"},
      {"Linux 6.18.3", "Linux 6"},
      {"Linux 5.15.0-91-generic", "Linux 5"},
      {"FreeBSD 14.0-RELEASE", "FreeBSD"},
      {"GNU 0.9", "GNU 0.9"},
      {"Unknown", "Unknown"},
  };
  for (const auto& [kernel, text] : cases)
    EXPECT_EQ(OperatingSystemText(kernel), text) << kernel;
}

// A copy of the screen taken while the script runs, because the list is drawn again before the
// test looks. If the script never gets to the copy, bar_row stays 0, which is no row of the list.
struct InfoScreen {
  ScreenBuffer shown;
  int bar_row = 0;
};

// Alt-I on a base of 30 messages (numbers 1 .. 30), a machine with 16 GB of
// memory, 3 GB of it free, 72 GB free on the disk; the screen lands in
// info when the script reaches it.
void ShowInfo(BrowserSession& session, InfoScreen& info) {
  Context& ctx = session.ctx();
  session.system().kernel = "Linux 6.1.0-13-amd64";
  // These figures are in kb, in the order base memory, largest free block, memory held in RAM and
  // address space. 3 GB is 3145728 kb, too long for five digits, and appears as 3072 mb.
  session.system().memory = MemoryFigures{16 * 1024 * 1024, 3 * 1024 * 1024, 5476, 8344};
  // Free disk space is given in bytes, unlike the memory figures: 72 GB comes out as 73728 mb.
  session.fs().SetFreeSpace(std::uint64_t{72} * 1024 * 1024 * 1024);
  ctx.settings.start_dir = session.dir();
  ctx.settings.address_text = "2:2490/1";
  ctx.settings.system_name = "Tessel BBS";
  ctx.settings.system_location = "Utrecht";
  // This only queues the key and the copy; they take effect in Run. The callback keeps references
  // to session and info, so both must outlive that call.
  session.keys().Key(key::kAltI).Then([&] {
    info.shown = session.Live();
    info.bar_row = BarRowOf(session.Live());
  });
}

// Both ends of the column and row ranges are included, so columns 10 to 70 give strings of 61
// characters.
std::vector<std::string> Rows(const ScreenBuffer& image, int col1, int col2, int row1, int row2) {
  std::vector<std::string> rows;
  for (int row = row1; row <= row2; ++row)
    rows.push_back(image.RowText(row, col1, col2 - col1 + 1));
  return rows;
}

TEST(ProgramInfoTest, TheMachinesFiguresInTheirFields) {
  BrowserSession session(PlainHeaders(30));
  InfoScreen info;
  ShowInfo(session, info);
  session.keys().Key(key::kDown);  // ends the screen; the list discards it
  EXPECT_FALSE(session.Run());
  // 57 dashes, with a blank and a border character on either side, fill the 61 columns of the box.
  const std::string line(57, '\xC4');
  const std::vector<std::string> expected = {
      "\xDA" + std::string(37, '\xC4') + "[Program information]" + std::string(1, '\xC4') + "\xBF",
      "\xB3 Program version       Tessel [2.25]                       \xB3",
      "\xB3 compilation date      Sat, 10/19/1991                     \xB3",
      "\xB3 A full-screen maintenance tool for Hudson message bases   \xB3",
      "\xB3 written by Tessel, 2:2/0                                  \xB3",
      "\xB3 Memory this program holds in RAM                  5476 kb \xB3",
      "\xB3 " + line + " \xB3",
      "\xB3 Operating system      Linux6.1 Base memory          16 gb \xB3",
      "\xB3 EMS memory installed    n/a    EMS memory free        n/a \xB3",
      "\xB3 Address space of this program                     8344 kb \xB3",
      "\xB3 " + line + " \xB3",
      "\xB3 Largest contiguous memory block in heap           3072 mb \xB3",
      "\xB3 Space remaining on drive C:                      73728 mb \xB3",
      "\xB3 Total size of the QuickBBS message base             14 kb \xB3",
      "\xB3 [first #1, highest #30, total 30]                         \xB3",
      "\xB3                                                           \xB3",
      "\xC0" + std::string(44, '\xC4') + "[Tessel Sysop]" + std::string(1, '\xC4') + "\xD9",
  };
  EXPECT_EQ(Rows(info.shown, 10, 70, 4, 20), expected);
  // The system text centred on row 1; the list's bar stays on.
  const std::string system = "2:2490/1 Tessel BBS (Utrecht)";
  // The text is 29 characters long, which leaves 51 of the 80 columns; the odd blank goes to the
  // right.
  EXPECT_EQ(info.shown.RowText(1), std::string(25, ' ') + system + std::string(26, ' '));
  EXPECT_EQ(info.bar_row, 2);
  EXPECT_EQ(info.shown.RowText(25, 28, 26), "Press any key to continue.");
  // Emphasis: the title, the numbers of the range, the user's name.
  for (int col : {49, 67})
    EXPECT_EQ(info.shown.At(col, 4).attr, 0x34) << col;
  // Column 48 holds the bracket before the title. It keeps the plain frame colour, so the emphasis
  // covers columns 49 to 67 and no more.
  EXPECT_EQ(info.shown.At(48, 4).attr, 0x31);
  for (int col : {20, 33, 42})
    EXPECT_EQ(info.shown.At(col, 18).attr, 0x30) << col;
  // The comma right after the first number is back in the plain colour.
  EXPECT_EQ(info.shown.At(21, 18).attr, 0x31);
  EXPECT_EQ(info.shown.At(56, 20).attr, 0x34);
  // The key that ended the screen did not move the list.
  EXPECT_EQ(session.BarRow(), 2);
}

TEST(ProgramInfoTest, HexadecimalNumbersAndALongName) {
  SessionOptions options;
  options.hexnumbers = true;
  BrowserSession session(PlainHeaders(30), options);
  // The name is set against the right edge: with its brackets it takes columns 32 to 68, and a
  // short name ends in the same column.
  session.ctx().settings.user_name = std::string(35, 'N');
  InfoScreen info;
  ShowInfo(session, info);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(info.shown.RowText(18, 12, 40), "[first #0001, highest #001E, total 001E]");
  EXPECT_EQ(info.shown.RowText(9, 61, 8), " 1564 kb");
  // 16 GB is 16384 mb, or 4000 in hexadecimal, which fits four digits. The unit is therefore mb
  // here, where the three decimal columns needed gb.
  EXPECT_EQ(info.shown.RowText(11, 62, 7), "4000 mb");
  // 73728 mb would be 12000 in hexadecimal, one digit too many, so the disk moves on to gb: 72 is
  // 0048.
  EXPECT_EQ(info.shown.RowText(16, 61, 8), " 0048 gb");
  EXPECT_EQ(info.shown.RowText(17, 61, 8), " 000E kb");
  EXPECT_EQ(info.shown.RowText(20, 32, 37), "[" + std::string(35, 'N') + "]");
}

TEST(ProgramInfoTest, FiguresTheSystemCannotTellAreNotAvailable) {
  BrowserSession session(PlainHeaders(30));
  InfoScreen info;
  ShowInfo(session, info);
  // This has to follow ShowInfo, which sets figures of its own. The screen reads them only during
  // Run, so the later assignment is the one that counts.
  session.system().memory = MemoryFigures{};
  Fault no_space;
  no_space.op = FileOp::kFreeSpace;
  session.fs().Add(no_space);
  EXPECT_FALSE(session.Run());
  // Four memory rows and the disk row. An unknown figure is written as n/a, not as the 0 kb that
  // SizeField gives for zero.
  for (int row : {9, 11, 13, 15, 16})
    EXPECT_EQ(info.shown.RowText(row, 61, 8), "     n/a") << row;
}

}  // namespace
}  // namespace tessel::testing
