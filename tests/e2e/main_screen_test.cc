// The main screen of the real program in a real terminal: the first page,
// paging, the viewer and back, and panes larger and smaller than 80x25.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

std::string RightAligned(int number, int width) {
  std::string text = std::to_string(number);
  return std::string(width - std::min<int>(width, text.size()), ' ') + text;
}

bool PlainAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c < 127; });
}

// A text column as the list draws it: the first `width` characters, padded.
std::string Column(const std::string& text, std::size_t width) {
  std::string cut = text.substr(0, width);
  return cut + std::string(width - cut.size(), ' ');
}

// Row `row` (1-based) of the pane holds the list line of `header`.
void ExpectListLine(const std::vector<std::string>& pane, int row, const MsgHdr& header) {
  ASSERT_GE(static_cast<int>(pane.size()), row);
  const std::string& line = pane[row - 1];
  EXPECT_EQ(Columns(line, 1, 5), RightAligned(header.msgnum, 5)) << "row " << row << ": " << line;
  // Fields with characters beyond ASCII are shown through the glyph table;
  // the plain ones must read back as they are stored.
  if (PlainAscii(header.whofrom)) {
    EXPECT_EQ(Columns(line, 7, 21), Column(header.whofrom, 21)) << "row " << row << ": " << line;
  }
  if (PlainAscii(header.whoto)) {
    EXPECT_EQ(Columns(line, 29, 21), Column(header.whoto, 21)) << "row " << row << ": " << line;
  }
  if (PlainAscii(header.subject)) {
    EXPECT_EQ(Columns(line, 51, 20), Column(header.subject, 20)) << "row " << row << ": " << line;
  }
}

class MainScreenTest : public E2eTest {};

TEST_F(MainScreenTest, FirstScreenShowsHeadingFirstPageAndStatusLine) {
  auto shell = StartOnBase();
  std::vector<MsgHdr> headers = BaseHeaders();
  ASSERT_EQ(static_cast<int>(headers.size()), kMessages);
  std::vector<std::string> pane = shell->Capture();
  ASSERT_EQ(pane.size(), 25u) << shell->Dump();

  // "#" at column 5, "From" at 7, "To" at 29, "Subject" at 51, "    Date"
  // at 72 (read-write access).
  std::string heading(80, ' ');
  heading.replace(4, 1, "#").replace(6, 4, "From").replace(28, 2, "To");
  heading.replace(50, 7, "Subject").replace(71, 8, "    Date");
  EXPECT_EQ(Columns(pane[0], 1, 80), heading) << shell->Dump();
  for (int row = 2; row <= 24; ++row)
    ExpectListLine(pane, row, headers[row - 2]);
  // Enter shows the text (headerview is off in the sample INI), nothing is
  // tagged, the base holds kMessages messages, F10 opens the menu.
  EXPECT_EQ(Columns(pane[24], 48, 32),
            "  ◄─┘ text│    0◄│  " + std::to_string(kMessages) + "│F10 Menu")
      << shell->Dump();

  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

TEST_F(MainScreenTest, PagingDownAndUpAndToTheEndLeavesTheBaseAsItWas) {
  MakeBase();
  const auto files_before = DirectorySnapshot(base_dir());
  auto shell = StartOnBase();
  std::vector<MsgHdr> headers = BaseHeaders();
  ASSERT_EQ(static_cast<int>(headers.size()), kMessages);

  // PgDn: the old last line becomes the first line.
  shell->SendKeys("PageDown");
  ASSERT_TRUE(WaitForCells(*shell, 2, 1, RightAligned(headers[22].msgnum, 5))) << shell->Dump();
  ASSERT_TRUE(WaitForCells(*shell, 24, 1, RightAligned(headers[44].msgnum, 5))) << shell->Dump();
  std::vector<std::string> pane = shell->Capture();
  for (int row = 2; row <= 24; ++row)
    ExpectListLine(pane, row, headers[row - 2 + 22]);

  // PgUp: back to the first page.
  shell->SendKeys("PageUp");
  ASSERT_TRUE(WaitForCells(*shell, 2, 1, RightAligned(headers[0].msgnum, 5))) << shell->Dump();
  ASSERT_TRUE(WaitForCells(*shell, 24, 1, RightAligned(headers[22].msgnum, 5))) << shell->Dump();
  pane = shell->Capture();
  for (int row = 2; row <= 24; ++row)
    ExpectListLine(pane, row, headers[row - 2]);

  // Ctrl-End: the page that ends with the last message.
  shell->SendKeys("C-End");
  ASSERT_TRUE(WaitForCells(*shell, 24, 1, RightAligned(headers.back().msgnum, 5))) << shell->Dump();
  ASSERT_TRUE(WaitForCells(*shell, 2, 1, RightAligned(headers[kMessages - 23].msgnum, 5)))
      << shell->Dump();
  pane = shell->Capture();
  for (int row = 2; row <= 24; ++row)
    ExpectListLine(pane, row, headers[kMessages - 25 + row]);

  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
  EXPECT_EQ(DirectorySnapshot(base_dir()), files_before) << "browsing changed the base";
}

// Down past the last row and Up past the first move the list by a line:
// the terminal scrolls, and every row shows the right message after it,
// with the bar on the highlighted one.
TEST_F(MainScreenTest, ScrollingByLinesShowsEveryLineWhereItBelongs) {
  auto shell = StartOnBase();
  std::vector<MsgHdr> headers = BaseHeaders();
  shell->SendKeys("End");  // the bar to the last row
  for (int step = 1; step <= 3; ++step) {
    shell->SendKeys("Down");
    ASSERT_TRUE(WaitForCells(*shell, 2, 1, RightAligned(headers[step].msgnum, 5)))
        << shell->Dump();
  }
  std::vector<std::string> pane = shell->Capture();
  for (int row = 2; row <= 24; ++row)
    ExpectListLine(pane, row, headers[row - 2 + 3]);
  const PaneLook down = ParseEscapes(shell->CaptureEscapes());
  EXPECT_NE(down[23][10].bg, down[22][10].bg) << "the bar is not on the last row";

  shell->SendKeys("Home");
  for (int step = 2; step >= 0; --step) {
    shell->SendKeys("Up");
    ASSERT_TRUE(WaitForCells(*shell, 2, 1, RightAligned(headers[step].msgnum, 5)))
        << shell->Dump();
  }
  pane = shell->Capture();
  for (int row = 2; row <= 24; ++row)
    ExpectListLine(pane, row, headers[row - 2]);
  const PaneLook up = ParseEscapes(shell->CaptureEscapes());
  EXPECT_NE(up[1][10].bg, up[2][10].bg) << "the bar is not on the first row";

  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

TEST_F(MainScreenTest, EnterOpensTheViewerAndEscReturnsToTheSameScreen) {
  MakeBase();
  const auto files_before = DirectorySnapshot(base_dir());
  auto shell = StartOnBase();
  std::vector<MsgHdr> headers = BaseHeaders();
  ASSERT_FALSE(headers.empty());
  std::vector<std::string> before = shell->Capture();

  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("[esc] done")) << shell->Dump();
  std::vector<std::string> viewer = shell->Capture();
  std::string all;
  for (const std::string& row : viewer)
    all += row + "\n";
  EXPECT_NE(all.find("[" + std::to_string(headers[0].msgnum) + "]"), std::string::npos) << all;
  if (PlainAscii(headers[0].whofrom)) {
    EXPECT_NE(all.find("From:    " + headers[0].whofrom), std::string::npos) << all;
  }
  if (PlainAscii(headers[0].subject)) {
    EXPECT_NE(all.find("Subject: " + headers[0].subject), std::string::npos) << all;
  }
  EXPECT_EQ(all.find("F10 Menu"), std::string::npos) << all;

  shell->SendKeys("Escape");
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  ASSERT_TRUE(shell->WaitGone("[esc] done")) << shell->Dump();
  EXPECT_EQ(shell->Capture(), before) << shell->Dump();

  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
  EXPECT_EQ(DirectorySnapshot(base_dir()), files_before) << "reading a message changed the base";
}

TEST_F(MainScreenTest, LargerPaneShowsTheImageAtTheTopLeft) {
  auto shell = StartOnBase(100, 30);
  std::vector<MsgHdr> headers = BaseHeaders();
  ASSERT_EQ(static_cast<int>(headers.size()), kMessages);
  std::vector<std::string> pane = shell->Capture();
  ASSERT_EQ(pane.size(), 30u) << shell->Dump();

  EXPECT_EQ(Columns(pane[0], 5, 6), "# From") << shell->Dump();
  for (int row = 2; row <= 24; ++row)
    ExpectListLine(pane, row, headers[row - 2]);
  EXPECT_EQ(Columns(pane[24], 72, 9), "F10 Menu ") << shell->Dump();
  // Nothing right of column 80 or below row 25.
  for (int row = 1; row <= 30; ++row) {
    const std::string& line = pane[row - 1];
    int from = row <= 25 ? 81 : 1;
    EXPECT_EQ(Columns(line, from, 101 - from), std::string(101 - from, ' '))
        << "row " << row << ":\n"
        << shell->Dump();
  }

  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

TEST_F(MainScreenTest, SmallPaneShowsANoticeUntilResized) {
  auto shell = StartOnBase(70, 20);
  // One line says the terminal is too small; the main screen does not show.
  ASSERT_TRUE(shell->WaitFor("80x25")) << shell->Dump();
  std::vector<std::string> pane = shell->Capture();
  ASSERT_EQ(pane.size(), 20u) << shell->Dump();
  EXPECT_NE(pane[0].find("80x25"), std::string::npos) << shell->Dump();
  for (std::size_t row = 1; row < pane.size(); ++row) {
    EXPECT_EQ(pane[row].find_first_not_of(' '), std::string::npos) << shell->Dump();
  }

  shell->Resize(80, 25);
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  pane = shell->Capture();
  EXPECT_EQ(Columns(pane[0], 5, 6), "# From") << shell->Dump();
  EXPECT_EQ(Columns(pane[1], 1, 5), RightAligned(BaseHeaders().at(0).msgnum, 5)) << shell->Dump();

  // Shrinking while running shows the notice again; growing brings the
  // screen back as it was.
  std::vector<std::string> full = pane;
  shell->Resize(70, 20);
  ASSERT_TRUE(shell->WaitFor("80x25")) << shell->Dump();
  ASSERT_TRUE(shell->WaitGone("F10 Menu")) << shell->Dump();
  // Keys typed under the notice act on nothing: not the next page, not the
  // exit, not a save question answered blind.
  shell->SendKeys("PageDown");
  shell->SendKeys("C-b");
  shell->SendKeys("M-x");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  shell->Resize(80, 25);
  EXPECT_TRUE(WaitForScreen(*shell, full)) << shell->Dump();

  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

}  // namespace
}  // namespace tessel::e2e
