// The pull-down menu of the real program in a real terminal: driven by the
// keys and by xterm SGR mouse reports sent to the pane, and deaf to the
// mouse with -nomouse.
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

// SGR mouse reports, 1-based cells: a motion with no button, and a click
// of the left (0) or right (2) button.
std::string Motion(int col, int row) {
  return "\x1b[<35;" + std::to_string(col) + ";" + std::to_string(row) + "M";
}
std::string Click(int button, int col, int row) {
  const std::string at = std::to_string(col) + ";" + std::to_string(row);
  return "\x1b[<" + std::to_string(button) + ";" + at + "M\x1b[<" + std::to_string(button) + ";" +
         at + "m";
}

class MenuTest : public E2eTest {
 protected:
  // Starts tessel on the sample base with the mouse setting on.
  std::unique_ptr<TmuxSession> StartWithMouse(const std::string& args) {
    MakeBase();
    std::string text = ReadWholeFile(ini());
    text = std::regex_replace(text, std::regex(R"(mouse( *)= off)"), "mouse$1= on ");
    std::ofstream(ini(), std::ios::binary) << text;
    auto shell = StartShell(80, 25);
    NoteTerminalSettings(*shell);
    Run(*shell, TesselLine("TESSEL_INI=" + QuoteForShell(ini()), args));
    EXPECT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
    return shell;
  }
};

TEST_F(MenuTest, MouseOpensMovesAndChooses) {
  auto shell = StartWithMouse("");
  const auto files_before = DirectorySnapshot(base_dir());
  // Where the pointer is, then a right click: the menu on File.
  shell->SendText(Motion(1, 2));
  shell->SendText(Click(2, 1, 2));
  ASSERT_TRUE(shell->WaitFor("Execute DOS command")) << shell->Dump();
  // Seven columns right: Edit.
  shell->SendText(Motion(8, 2));
  ASSERT_TRUE(shell->WaitFor("Edit current header")) << shell->Dump();
  ASSERT_TRUE(shell->WaitFor("Change the contents of the highlighted header")) << shell->Dump();
  // Three rows down: the hex dump item, explained on row 25.
  shell->SendText(Motion(8, 5));
  ASSERT_TRUE(shell->WaitFor("Show highlighted header in hexadecimal format")) << shell->Dump();
  // The left button chooses it.
  shell->SendText(Click(0, 8, 5));
  ASSERT_TRUE(shell->WaitFor("[hex dump of header #1]")) << shell->Dump();
  shell->SendKeys("Escape");
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
  EXPECT_EQ(DirectorySnapshot(base_dir()), files_before);
}

TEST_F(MenuTest, NoMouseIgnoresTheButtonsButNotTheKeys) {
  auto shell = StartWithMouse("-nomouse");
  const int first = BaseHeaders().at(0).msgnum;
  char hex[8];
  std::snprintf(hex, sizeof hex, " %04X", first);
  char decimal[8];
  std::snprintf(decimal, sizeof decimal, "%5d", first);
  // A right click opens no menu: Ctrl-B after it reaches the list.
  shell->SendText(Motion(1, 2));
  shell->SendText(Click(2, 1, 2));
  shell->SendKeys("C-b");
  ASSERT_TRUE(WaitForCells(*shell, 2, 1, hex)) << shell->Dump();
  shell->SendKeys("C-b");
  ASSERT_TRUE(WaitForCells(*shell, 2, 1, decimal)) << shell->Dump();
  // F10 opens the menu on Ctrl-B's item, the last command's. Moving the
  // pointer well down moves no highlight: Enter chooses Ctrl-B again.
  shell->SendKeys("F10");
  ASSERT_TRUE(shell->WaitFor("Toggles if numbers are shown in decimal or in hexadecimal form"))
      << shell->Dump();
  shell->SendText(Motion(1, 2));
  shell->SendText(Motion(1, 9));
  shell->SendKeys("Enter");
  ASSERT_TRUE(WaitForCells(*shell, 2, 1, hex)) << shell->Dump();
  shell->SendKeys("C-b");
  ASSERT_TRUE(WaitForCells(*shell, 2, 1, decimal)) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

}  // namespace
}  // namespace tessel::e2e
