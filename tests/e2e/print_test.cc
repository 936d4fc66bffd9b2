// Alt-P through the real program: three tagged messages exported to a file
// that must hold exactly what the base's headers and texts make, and a
// print where no spooler is installed, which says so instead of waiting.
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "msgbase/msg_text.h"
#include "output/message_writer.h"
#include "tests/e2e/e2e_support.h"
#include "tools/mkbase/ini_text.h"
#include "ui/dates.h"

namespace tessel::e2e {
namespace {

constexpr int kFolders = 12;  // as MakeBase writes them

// The export of records 0 .. count - 1 in list order, as the program must
// write it on a C locale with the layout's defaults.
std::string ExpectedExport(const std::string& base_dir, const std::vector<MsgHdr>& headers,
                           int count) {
  PrintSetup setup;
  setup.reply_linked = false;
  setup.top_margin = PrinterSettings{}.top_margin;
  setup.country = CountryInfo{};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  setup.valid = ValidDateRange{DayNumberOf(1991, 1, 1),
                               DayNumberOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)};
  std::string out;
  MessageWriter writer(setup, out);
  auto text_file = TextFile::Open(RealFileSystem(), base_dir);
  EXPECT_TRUE(text_file.ok());
  for (int r = 0; r < count; ++r) {
    const MsgHdr& h = headers[static_cast<std::size_t>(r)];
    if (IsDeleted(h))
      continue;
    AddressTexts addresses = AddressTextsOf(h, {});
    if (HasFlag(h.msgattr, kMsgNetmail) && h.numblocks > 0) {
      if (auto first = (*text_file)->ReadBlock(h.startblock))
        addresses = AddressTextsOf(h, first->Text());
    }
    const std::string folder = ValidFolder(h.board) && h.board <= kFolders
                                   ? mkbase::FolderName(h.board)
                                   : std::string(kUndefinedFolder);
    writer.WriteMessage(h, folder, addresses, (*text_file)->ReadText(h).text);
  }
  return out;
}

class PrintTest : public E2eTest {};

TEST_F(PrintTest, TaggedMessagesExportedToAFileByteForByte) {
  MakeBase();
  const auto base_before = DirectorySnapshot(base_dir());
  const std::vector<MsgHdr> headers = BaseHeaders();
  const std::string out = dir() + "/export.txt";
  auto shell = StartOnBase(80, 25, "LC_ALL=C");

  shell->SendKeys("Space");
  shell->SendKeys("Space");
  shell->SendKeys("Space");
  ASSERT_TRUE(WaitForCells(*shell, 25, 59, "    3")) << shell->Dump();
  shell->SendKeys("M-p");
  ASSERT_TRUE(shell->WaitFor("Output filename:")) << shell->Dump();
  shell->SendText(out);
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("[File export parameter selection]")) << shell->Dump();
  // List order: the fourth option (reply-linked sequence) switched off.
  shell->SendKeys("y");
  ASSERT_TRUE(shell->WaitFor("[return] accept")) << shell->Dump();
  shell->SendKeys("End");
  shell->SendKeys("Space");
  shell->SendKeys("Enter");
  ASSERT_TRUE(WaitForCells(*shell, 25, 59, "    0")) << shell->Dump();

  shell->SendKeys("M-x");
  ASSERT_TRUE(shell->WaitFor("Bye, Tessel.")) << shell->Dump();
  ExpectShellRestored(*shell);
  const std::string expected = ExpectedExport(base_dir(), headers, 3);
  int messages = 0;
  for (std::size_t at = expected.find("\r\n#"); at != std::string::npos;
       at = expected.find("\r\n#", at + 1)) {
    ++messages;
  }
  EXPECT_GE(messages, 2) << "the sample base begins with deleted messages";
  EXPECT_EQ(ReadWholeFile(out), expected);
  EXPECT_EQ(DirectorySnapshot(base_dir()), base_before) << "exporting changed the base";
}

TEST_F(PrintTest, PrintWithoutASpoolerSaysSoAndGoesOn) {
  MakeBase();
  const std::string empty_bin = dir() + "/bin";
  std::filesystem::create_directories(empty_bin);
  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  Run(*shell, TesselLine("TESSEL_INI=" + QuoteForShell(ini()) + " PATH=" +
                             QuoteForShell(empty_bin),
                         "-log"));
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  shell->SendKeys("C-p");  // Alt-P goes to the printer
  shell->SendKeys("M-p");
  ASSERT_TRUE(shell->WaitFor("[Page layout]")) << shell->Dump();
  shell->SendKeys("n");
  // The message stands for five seconds, then the list is back.
  ASSERT_TRUE(shell->WaitGone("[Page layout]")) << shell->Dump();
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();

  shell->SendKeys("M-x");
  ASSERT_TRUE(shell->WaitFor("Save new settings to")) << shell->Dump();
  shell->SendKeys("n");
  ASSERT_TRUE(shell->WaitFor("Bye, Tessel.")) << shell->Dump();
  ExpectShellRestored(*shell);
  const std::string log = ReadWholeFile(base_dir() + "/tessel.log");
  EXPECT_NE(log.find("Printer: lp: not found"), std::string::npos) << log;
  EXPECT_EQ(log.find("printed"), std::string::npos) << log;
}

}  // namespace
}  // namespace tessel::e2e
