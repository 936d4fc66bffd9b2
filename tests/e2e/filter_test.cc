// Tag scans and the global filter in the real program: a handle scan, the
// tags inverted, the filter set from them (its swap file compared byte for
// byte with the list the test computes), the way back, and nothing left
// behind.
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/header_tests.h"
#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SwapFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".SWP")
      out.push_back(entry.path().string());
  }
  return out;
}

std::string RightAligned(int number) {
  std::string text = std::to_string(number);
  return std::string(5 - text.size(), ' ') + text;
}

// The sample INI lets the Alt keys open the menu: Ctrl-S makes them
// shortcuts again.
void AltKeysAsShortcuts(TmuxSession& shell) {
  shell.SendKeys("C-s");
}

// Alt-X and no to the question of saving the changed shortcut setting.
void ExitWithoutSaving(TmuxSession& shell) {
  shell.SendKeys("M-x");
  ASSERT_TRUE(shell.WaitFor("Save new settings")) << shell.Dump();
  shell.SendKeys("n");
}

void PutU16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

class FilterE2eTest : public E2eTest {};

TEST_F(FilterE2eTest, HandleScanInvertAndFilterWriteTheSwapFileAndLeaveNothing) {
  MakeBase();
  const std::string tmp = dir() + "/tmp";
  fs::create_directory(tmp);
  const auto base_before = DirectorySnapshot(base_dir());
  const std::vector<MsgHdr> headers = BaseHeaders();
  const std::string index = ReadWholeFile(base_dir() + "/MSGIDX.BBS");
  ASSERT_EQ(index.size(), headers.size() * 3);

  // The list as the program loads it (in file order), tagged by the handle
  // scan and then inverted.
  std::string expected;
  int handles = 0;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const MsgHdr& h = headers[i];
    const bool handle = !IsDeleted(h) && IsFromHandle(h.whofrom);
    handles += handle ? 1 : 0;
    expected += static_cast<char>(handle ? 0 : 1);
    expected += index[i * 3 + 2];  // the index entry's folder
    PutU16(expected, static_cast<std::uint16_t>(h.msgnum));
    PutU16(expected, static_cast<unsigned>(i));
    expected += std::string(8, '\0');
  }
  ASSERT_GT(handles, 0);
  const int tagged = static_cast<int>(headers.size()) - handles;

  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  Run(*shell, TesselLine("TESSEL_INI=" + QuoteForShell(ini()) + " TEMP=" + QuoteForShell(tmp),
                         "-log"));
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  AltKeysAsShortcuts(*shell);

  shell->SendKeys("H");
  ASSERT_TRUE(shell->WaitFor("Send netmail [Y,n]?")) << shell->Dump();
  shell->SendKeys("n");
  shell->SendKeys("I");
  ASSERT_TRUE(WaitForCells(*shell, 25, 59, RightAligned(tagged))) << shell->Dump();
  shell->SendKeys("M-f");
  ASSERT_TRUE(shell->WaitFor("Display only the " + std::to_string(tagged) +
                             " selected messages [Y,n]?"))
      << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(WaitForCells(*shell, 1, 2, "*")) << shell->Dump();
  EXPECT_TRUE(WaitForCells(*shell, 25, 66, RightAligned(tagged))) << shell->Dump();

  const std::vector<std::string> swaps = SwapFiles(tmp);
  ASSERT_EQ(swaps.size(), 1u);
  EXPECT_EQ(fs::path(swaps[0]).filename().string().size(), 12u);
  EXPECT_TRUE(ReadWholeFile(swaps[0]) == expected) << "swap file differs";
  EXPECT_EQ(fs::status(swaps[0]).permissions() & fs::perms::all, fs::perms::owner_read);

  shell->SendKeys("M-f");
  ASSERT_TRUE(WaitForCells(*shell, 1, 2, " ")) << shell->Dump();
  EXPECT_TRUE(WaitForCells(*shell, 25, 66, RightAligned(static_cast<int>(headers.size())))) << shell->Dump();
  EXPECT_TRUE(SwapFiles(tmp).empty());

  ExitWithoutSaving(*shell);
  ExpectShellRestored(*shell);
  const std::string log = ReadWholeFile(base_dir() + "/tessel.log");
  EXPECT_NE(log.find("Handle scan invoked"), std::string::npos) << log;
  EXPECT_NE(log.find("Swapped " + std::to_string(expected.size()) + " bytes to file " + swaps[0]),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Returned to the full, unfiltered message base"), std::string::npos) << log;
  // The base is as it was; only the log grew.
  auto base_after = DirectorySnapshot(base_dir());
  base_after.erase(base_dir() + "/tessel.log");
  auto before = base_before;
  before.erase(base_dir() + "/tessel.log");
  EXPECT_TRUE(base_after == before);
  EXPECT_TRUE(SwapFiles(tmp).empty());
}

TEST_F(FilterE2eTest, ExitWithTheFilterActiveRemovesTheSwapFile) {
  MakeBase();
  const std::string tmp = dir() + "/tmp";
  fs::create_directory(tmp);
  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  Run(*shell, TesselLine("TESSEL_INI=" + QuoteForShell(ini()) + " TEMP=" + QuoteForShell(tmp)));
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  AltKeysAsShortcuts(*shell);
  shell->SendKeys("I");
  shell->SendKeys("M-f");
  ASSERT_TRUE(shell->WaitFor("selected messages [Y,n]?")) << shell->Dump();
  shell->SendKeys("n");
  // The dialog: From empty, To cleared (Ctrl-Y), the dates of the sample
  // base's three years, any folder.
  ASSERT_TRUE(shell->WaitFor("Set global access filters")) << shell->Dump();
  shell->SendKeys("Tab");
  shell->SendKeys("C-y");
  shell->SendKeys("Tab");
  shell->SendKeys("Tab");
  shell->SendKeys("01/01/1994");
  shell->SendKeys("Tab");
  shell->SendKeys("06/30/1994");
  shell->SendKeys("Enter");
  ASSERT_TRUE(WaitForCells(*shell, 1, 2, "*")) << shell->Dump();
  EXPECT_EQ(SwapFiles(tmp).size(), 1u);
  ExitWithoutSaving(*shell);
  ExpectShellRestored(*shell);
  EXPECT_TRUE(SwapFiles(tmp).empty());
}

}  // namespace
}  // namespace tessel::e2e
