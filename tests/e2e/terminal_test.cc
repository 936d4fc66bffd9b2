// How the program uses the terminal: the colour or monochrome scheme chosen
// from what the terminal can do, and no CPU use while it waits for a key.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

// PC colours in the terminal's ANSI numbering.
constexpr int kBlack = 0;
constexpr int kRed = 1;
constexpr int kBlue = 4;
constexpr int kLightGrey = 7;
constexpr int kYellow = 11;  // bright yellow (brown + intensity)

// Row index (0-based) of the first list line below the highlight whose
// message is not deleted, so it shows in the plain list colour.
int PlainListRow(const std::vector<MsgHdr>& headers) {
  for (int i = 1; i < 23 && i < static_cast<int>(headers.size()); ++i) {
    if (!IsDeleted(headers[i]))
      return i + 1;
  }
  return -1;
}

class SchemeTest : public E2eTest {
 protected:
  PaneLook StartAndLook(const std::string& term, std::unique_ptr<TmuxSession>& shell) {
    shell = StartOnBase(80, 25, "TERM=" + term);
    PaneLook look = ParseEscapes(shell->CaptureEscapes());
    EXPECT_GE(look.size(), 25u) << shell->Dump();
    for (auto& row : look)
      row.resize(80);
    look.resize(25);
    return look;
  }
};

TEST_F(SchemeTest, TerminalWithoutColoursGetsTheMonochromeScheme) {
  std::unique_ptr<TmuxSession> shell;
  PaneLook look = StartAndLook("xterm-mono", shell);
  int plain = PlainListRow(BaseHeaders());
  ASSERT_GT(plain, 1);

  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const CellLook& cell = look[row][col];
      ASSERT_TRUE(cell.fg == -1 && cell.bg == -1)
          << "a colour at column " << col + 1 << ", row " << row + 1 << "\n"
          << shell->Dump();
    }
  }
  // Rows 1 and 25 and the highlight bar are 70h: reversed. List lines are
  // 0Fh: bold, not reversed.
  for (int col = 0; col < 80; ++col) {
    EXPECT_TRUE(look[0][col].reverse) << "row 1, column " << col + 1;
    EXPECT_TRUE(look[24][col].reverse) << "row 25, column " << col + 1;
    EXPECT_TRUE(look[1][col].reverse) << "highlight bar, column " << col + 1;
  }
  for (int col = 6; col < 27; ++col) {
    EXPECT_FALSE(look[plain][col].reverse) << "row " << plain + 1 << ", column " << col + 1;
    EXPECT_TRUE(look[plain][col].bold) << "row " << plain + 1 << ", column " << col + 1;
  }

  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

TEST_F(SchemeTest, ColourTerminalGetsTheColourScheme) {
  std::unique_ptr<TmuxSession> shell;
  PaneLook look = StartAndLook("xterm-256color", shell);
  int plain = PlainListRow(BaseHeaders());
  ASSERT_GT(plain, 1);

  // Row 1: black on light grey; the bar: red background; a list line:
  // yellow on blue. Blanks are checked for their background only (the
  // terminal erases them with the background colour), and column 80 not at
  // all: tmux does not report the attributes of erased cells at a line end.
  for (int col = 0; col < 79; ++col) {
    EXPECT_EQ(look[0][col].bg, kLightGrey) << "row 1, column " << col + 1;
    EXPECT_EQ(look[1][col].bg, kRed) << "highlight bar, column " << col + 1;
    EXPECT_EQ(look[plain][col].bg, kBlue) << "row " << plain + 1 << ", column " << col + 1;
    EXPECT_FALSE(look[plain][col].reverse);
  }
  for (int col = 0; col < 79; ++col) {
    if (look[0][col].text != " ") {
      EXPECT_EQ(look[0][col].fg, kBlack) << "row 1, column " << col + 1;
    }
    if (look[plain][col].text != " " && col >= 6 && col < 27) {
      EXPECT_EQ(look[plain][col].fg, kYellow) << "row " << plain + 1 << ", column " << col + 1;
    }
  }

  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

class IdleTest : public E2eTest {};

TEST_F(IdleTest, WaitingForAKeyUsesNoCpu) {
  auto shell = StartOnBase();
  int pid = ChildNamed(shell->PanePid(), "tessel");
  ASSERT_GT(pid, 0) << "tessel is not a child of the pane's shell";
  double before = ProcessCpuSeconds(pid);
  ASSERT_GE(before, 0);
  // The measurement itself: three seconds at the main screen, no keys.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  double used = ProcessCpuSeconds(pid) - before;
  EXPECT_LT(used, 0.05) << "CPU seconds used while idle for 3 seconds";
  EXPECT_TRUE(WaitForCells(*shell, 25, 72, "F10 Menu")) << shell->Dump();

  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

}  // namespace
}  // namespace tessel::e2e
