// Other programs run from the list, in a real terminal: the child gets the
// terminal in its normal mode and the screen comes back exactly as it was;
// headers it appended show in the list; the editor follows LASTREAD.BBS
// with synchronized on, touching only the first user's record.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

std::string Bytes(const std::vector<MsgHdr>& headers) {
  std::string out;
  for (const MsgHdr& h : headers) {
    const MsgHdrBytes raw = EncodeMsgHdr(h);
    out.append(reinterpret_cast<const char*>(raw.data()), raw.size());
  }
  return out;
}

class ExternalProgramsTest : public E2eTest {
 protected:
  // Alt-D, the field emptied, a command typed and Enter.
  void DosCommand(TmuxSession& shell, const std::string& command) {
    shell.SendKeys("M-d");
    ASSERT_TRUE(shell.WaitFor("DOS command:")) << shell.Dump();
    shell.SendKeys("Home");
    shell.SendKeys("C-y");
    shell.SendText(command);
    shell.SendKeys("Enter");
  }
};

TEST_F(ExternalProgramsTest, ACommandGetsTheNormalTerminalAndItsHeadersJoinTheList) {
  MakeBase();
  const std::vector<MsgHdr> headers = BaseHeaders();
  std::vector<MsgHdr> extra = {headers[0], headers[1]};
  extra[0].msgnum = static_cast<std::int16_t>(kMessages + 1);
  extra[1].msgnum = static_cast<std::int16_t>(kMessages + 2);
  std::ofstream(dir() + "/extra.bin", std::ios::binary) << Bytes(extra);
  const auto files_before = DirectorySnapshot(base_dir());
  auto shell = StartOnBase();
  const std::vector<std::string> before = shell->Capture();

  // The child sees the terminal as the shell left it.
  DosCommand(*shell, "stty -g > child.stty; stty -a > child.words");
  ASSERT_TRUE(shell->WaitFor("[Press any key to return to Tessel: ]")) << shell->Dump();
  EXPECT_FALSE(shell->AlternateScreen());
  EXPECT_TRUE(shell->WaitFor(" executing stty -g > child.stty; stty -a > child.words "))
      << shell->Dump();
  EXPECT_EQ(ReadWholeFile(dir() + "/child.stty"), ReadWholeFile(dir() + "/stty.before"));
  const std::string words = ReadWholeFile(dir() + "/child.words");
  for (const char* mode : {"icanon", "echo", "isig"}) {
    EXPECT_TRUE(std::regex_search(words, std::regex(std::string("(^|[ \n])") + mode + "[ ;\n]")))
        << mode << " in " << words;
  }
  shell->SendKeys("x");
  EXPECT_TRUE(WaitForScreen(*shell, before)) << shell->Dump();

  // A child that adds two headers; the list shows them at its end.
  DosCommand(*shell, "cat extra.bin >> base/MSGHDR.BBS");
  ASSERT_TRUE(shell->WaitFor("[Press any key to return to Tessel: ]")) << shell->Dump();
  shell->SendKeys("x");
  EXPECT_TRUE(WaitForScreen(*shell, before)) << shell->Dump();
  shell->SendKeys("C-End");
  ASSERT_TRUE(WaitForCells(*shell, 24, 1, "  302")) << shell->Dump();
  EXPECT_EQ(Columns(shell->Capture()[22], 1, 5), "  301") << shell->Dump();

  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
  // Nothing but what the child wrote has changed.
  auto expected = files_before;
  expected[base_dir() + "/MSGHDR.BBS"] += Bytes(extra);
  EXPECT_EQ(DirectorySnapshot(base_dir()), expected);
}

TEST_F(ExternalProgramsTest, WithoutComspecAndShellCommandsRunThroughBinSh) {
  MakeBase();
  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  Run(*shell, TesselLine("-u COMSPEC -u SHELL TESSEL_INI=" + QuoteForShell(ini())));
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  DosCommand(*shell, "echo \"$0\" > processor.txt");
  ASSERT_TRUE(shell->WaitFor("[Press any key to return to Tessel: ]")) << shell->Dump();
  shell->SendKeys("x");
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  EXPECT_EQ(ReadWholeFile(dir() + "/processor.txt"), "/bin/sh\n");
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

TEST_F(ExternalProgramsTest, TheEditorFollowsTheFirstUsersLastReadPointer) {
  MakeBase();
  const std::vector<MsgHdr> headers = BaseHeaders();
  const int folder = headers[0].board;
  const int target = headers[40].msgnum;
  const std::string lastread_before = ReadWholeFile(base_dir() + "/LASTREAD.BBS");
  ASSERT_EQ(lastread_before.size(), 5u * 400u);
  // The "editor" keeps what it was handed and moves the pointer on.
  const std::string editor = dir() + "/editor.sh";
  char value[32];
  std::snprintf(value, sizeof value, "\\%03o\\%03o", target & 0xFF, (target >> 8) & 0xFF);
  std::ofstream(editor) << "#!/bin/sh\ncp base/LASTREAD.BBS seen.bin\nprintf '" << value
                        << "' | dd of=base/LASTREAD.BBS bs=1 seek=" << 2 * (folder - 1)
                        << " conv=notrunc 2>/dev/null\n";
  ASSERT_EQ(chmod(editor.c_str(), 0755), 0);
  std::string ini_text = ReadWholeFile(ini());
  ini_text = std::regex_replace(ini_text, std::regex(R"(synchronized = off)"), "synchronized = on ");
  ini_text += "[options]\r\nexternedit = " + editor + "\r\n";
  std::ofstream(ini(), std::ios::binary) << ini_text;

  auto shell = StartOnBase();
  shell->SendKeys("M-b");
  ASSERT_TRUE(WaitForCells(*shell, 12, 1, std::string(5 - std::to_string(target).size(), ' ') +
                                              std::to_string(target)))
      << shell->Dump();
  EXPECT_EQ(BarRow(*shell), 12) << shell->Dump();

  // Handed over: the first user's pointer of the folder on the first
  // message; everything else as the board had it.
  std::string handed = lastread_before;
  handed[2 * (folder - 1)] = static_cast<char>(headers[0].msgnum & 0xFF);
  handed[2 * (folder - 1) + 1] = static_cast<char>(headers[0].msgnum >> 8);
  EXPECT_EQ(ReadWholeFile(dir() + "/seen.bin"), handed);
  std::string after = lastread_before;
  after[2 * (folder - 1)] = static_cast<char>(target & 0xFF);
  after[2 * (folder - 1) + 1] = static_cast<char>(target >> 8);
  EXPECT_EQ(ReadWholeFile(base_dir() + "/LASTREAD.BBS"), after);

  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

// Alt-I on the generated base: its size and number range, this machine's
// kernel, and a key back to the list as it was.
TEST_F(ExternalProgramsTest, ProgramInformationTellsTheTruthAboutTheBaseAndTheMachine) {
  MakeBase();
  std::uint64_t base_bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(base_dir())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.rfind("MSG", 0) == 0 && name.size() > 4 &&
        name.substr(name.size() - 4) == ".BBS") {
      base_bytes += entry.file_size();
    }
  }
  const std::vector<MsgHdr> headers = BaseHeaders();
  auto shell = StartOnBase();
  const std::vector<std::string> before = shell->Capture();
  shell->SendKeys("M-i");
  ASSERT_TRUE(shell->WaitFor("Press any key to continue.")) << shell->Dump();
  const std::vector<std::string> pane = shell->Capture();
  EXPECT_EQ(Columns(pane[16], 12, 39), "Total size of the QuickBBS message base") << shell->Dump();
  std::string kb = std::to_string(base_bytes / 1024);
  kb.insert(0, 5 - kb.size(), ' ');
  EXPECT_EQ(Columns(pane[16], 61, 8), kb + " kb") << shell->Dump();
  const std::string range = "[first #" + std::to_string(headers.front().msgnum) +
                            ", highest #" + std::to_string(headers.back().msgnum) + ", total " +
                            std::to_string(headers.size()) + "]";
  EXPECT_EQ(Columns(pane[17], 12, static_cast<int>(range.size())), range) << shell->Dump();
  const std::string kernel = RunCapture("uname -s");
  EXPECT_EQ(Columns(pane[10], 34, 5), kernel.substr(0, 5)) << shell->Dump();
  EXPECT_TRUE(std::regex_match(Columns(pane[15], 61, 8), std::regex(" *[0-9]+ [kmgt]b")))
      << shell->Dump();
  shell->SendKeys("x");
  EXPECT_TRUE(WaitForScreen(*shell, before)) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

}  // namespace
}  // namespace tessel::e2e
