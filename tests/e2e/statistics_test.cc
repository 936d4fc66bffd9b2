// Alt-S through the real program on a generated base: the chart's counts
// are the ten largest folder counters of MSGINFO.BBS, and the verbose report
// of a folder chosen in the tag dialog ends with its log line.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "msgbase/records.h"
#include "tests/e2e/e2e_support.h"
#include "tools/mkbase/ini_text.h"

namespace tessel::e2e {
namespace {

// Pads on the left with blanks: 42 in width 5 gives "   42". The number must not have more digits
// than width, or the unsigned difference wraps and the string constructor throws.
std::string RightAligned(long number, int width) {
  std::string text = std::to_string(number);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

class StatisticsE2eTest : public E2eTest {};

TEST_F(StatisticsE2eTest, ChartOfTheBaseAndTheReportOfAChosenFolder) {
  MakeBase();
  const auto base_before = DirectorySnapshot(base_dir());
  const std::string info_bytes = ReadWholeFile(base_dir() + "/MSGINFO.BBS");
  auto info = DecodeMsgInfo(std::span(reinterpret_cast<const std::uint8_t*>(info_bytes.data()),
                                      info_bytes.size()));
  ASSERT_TRUE(info.ok());
  // A sorted copy, largest first, so counts[0] belongs to rank 1; the expected values come from
  // the file itself and not from the program's output.
  std::vector<long> counts(info->perboard.begin(), info->perboard.end());
  std::sort(counts.begin(), counts.end(), std::greater<>());

  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  Run(*shell, TesselLine("TESSEL_INI=" + QuoteForShell(ini()), "-log"));
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  shell->SendKeys("C-s");  // the sample INI makes the Alt keys open the menu

  // Folder 3 chosen in the tag dialog's folder list, one message tagged.
  shell->SendKeys("T");
  ASSERT_TRUE(shell->WaitFor("Select parameters for tagging")) << shell->Dump();
  shell->SendKeys("BTab");
  ASSERT_TRUE(shell->WaitFor("Board name")) << shell->Dump();
  // Two steps down lead to folder 3 if the list opens on its first entry; the "folder #3" titles
  // waited for below confirm the choice.
  shell->SendKeys("Down");
  shell->SendKeys("Down");
  shell->SendKeys("Enter");  // chooses the folder and accepts the dialog
  ASSERT_TRUE(shell->WaitGone("Select parameters for tagging")) << shell->Dump();
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  shell->SendKeys("Space");

  shell->SendKeys("M-s");
  ASSERT_TRUE(shell->WaitFor("Contents of the ten biggest echomail folders")) << shell->Dump();
  const std::vector<std::string> chart = shell->Capture();
  // Rank 1 stands on pane[7], screen row 8, and rank 10 on row 17, each in five columns from
  // column 5.
  for (int rank = 0; rank < 10; ++rank) {
    EXPECT_EQ(Columns(chart[static_cast<std::size_t>(7 + rank)], 5, 5),
              RightAligned(counts[static_cast<std::size_t>(rank)], 5))
        << "rank " << rank + 1 << "\n" << shell->Dump();
  }
  shell->SendKeys("x");
  ASSERT_TRUE(shell->WaitFor("Create verbose overview for the selected folder [Y,n]?"))
      << shell->Dump();
  // Enter takes the default, the capital Y.
  shell->SendKeys("Enter");
  const std::string folder = mkbase::FolderName(3);
  ASSERT_TRUE(shell->WaitFor("most frequently encountered user names")) << shell->Dump();
  // The folder name must appear as a frame title, between ┤ and ├, and not just anywhere on the
  // screen.
  EXPECT_TRUE(shell->WaitFor("\u2524 " + folder + " \u251C")) << shell->Dump();
  shell->SendKeys("x");
  ASSERT_TRUE(shell->WaitFor("Message posting frequency per day for folder #3")) << shell->Dump();
  shell->SendKeys("M-d");
  ASSERT_TRUE(shell->WaitFor("Message posting frequency per week for folder #3")) << shell->Dump();
  shell->SendKeys("Escape");
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();

  shell->SendKeys("M-x");
  ASSERT_TRUE(shell->WaitFor("Save new settings")) << shell->Dump();
  shell->SendKeys("n");
  ASSERT_TRUE(shell->WaitFor("Bye, Tessel.")) << shell->Dump();
  ExpectShellRestored(*shell);

  // The log's report line, time stamp and all.
  const std::string log = ReadWholeFile(base_dir() + "/tessel.log");
  const std::string tail = "Created verbose statistical report for folder \"" + folder + "\"\r\n";
  const std::size_t at = log.find(tail);
  ASSERT_NE(at, std::string::npos) << log;
  // Goes back from the message to the line end before it and skips its two characters, giving the
  // start of the message's own line. This relies on an earlier line in the log.
  const std::size_t line = log.rfind("\r\n", at) + 2;
  const std::string stamp = log.substr(line, at - line);
  // The 12 characters are "- ", eight that are not checked, and two blanks.
  EXPECT_EQ(stamp.size(), 12u) << stamp;
  EXPECT_EQ(stamp.substr(0, 2), "- ") << stamp;
  EXPECT_EQ(stamp.substr(10), "  ") << stamp;

  // The log is written by this run, so it is left out on both sides, as is the INI file. erase()
  // by key does nothing if the file was not there.
  auto base_after = DirectorySnapshot(base_dir());
  base_after.erase(base_dir() + "/tessel.log");
  base_after.erase(base_dir() + "/tessel.ini");
  auto unchanged = base_before;
  unchanged.erase(base_dir() + "/tessel.log");
  unchanged.erase(base_dir() + "/tessel.ini");
  EXPECT_EQ(base_after, unchanged) << "the statistics changed the base";
}

}  // namespace
}  // namespace tessel::e2e
