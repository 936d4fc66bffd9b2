// What a user meets before the main screen: the help screen, fatal starts
// and a terminal that cannot be opened. Every way ends with status 0 and
// the shell's terminal as it was.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

class HelpScreenTest : public E2eTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HelpScreenTest, ShowsTheParametersWithoutAnyConfigurationAndEndsOnAKey) {
  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  // TESSEL_INI names a file that was never created. The option is quoted because the shell would
  // treat the ? in -? as a wildcard.
  Run(*shell,
      TesselLine("TESSEL_INI=" + QuoteForShell(dir() + "/none.ini"), QuoteForShell(GetParam())));
  ASSERT_TRUE(shell->WaitFor("Press any key to continue.")) << shell->Dump();
  std::vector<std::string> pane = shell->Capture();
  ASSERT_EQ(pane.size(), 25u);
  EXPECT_EQ(Columns(pane[0], 2, 13), "Tessel [2.25]") << shell->Dump();
  // The width counts columns, not bytes: 3 for the corner, line and bracket, 33 for the title, 1
  // for the closing bracket and 3 for the line give 40, though each line character takes three
  // bytes in UTF-8.
  EXPECT_EQ(Columns(pane[3], 4, 40), "┌─[Summary of commandline parameters]───") << shell->Dump();
  const char* lines[] = {
      "-? or -help  display this help screen",
      "-date        check messagebase for dubiously dated messages",
      "-log         log the program's activity to FrontDoor's logfile",
      "-nomouse     disable mouse support in pulldown menu",
      "-quiet       suppress sounds; override audio settings of FD's setup",
      "-ro          open messagebase files in \"read only/deny none\" mode",
      "-slow        slow reading of index if messagebase > 21.000 messages",
      "-p<path>     open alternate Msg*.Bbs files in subdirectory <path>",
      "             if <path> is empty the current subdirectory will be used",
  };
  // Line i belongs on pane[5 + i], so the nine lines take screen rows 6 to 14. The bound must
  // follow the length of the array. The texts are plain ASCII, so size() is also their width in
  // columns.
  for (int i = 0; i < 9; ++i) {
    std::string text = lines[i];
    EXPECT_EQ(Columns(pane[5 + i], 6, static_cast<int>(text.size())), text) << shell->Dump();
  }
  EXPECT_NE(pane[19].find("Netmail is always welcome."), std::string::npos) << shell->Dump();
  EXPECT_FALSE(std::filesystem::exists(dir() + "/none.ini"));

  shell->SendKeys("x");
  ExpectShellRestored(*shell);
}

// GoogleTest accepts only letters, digits and underscores in these names, so the options cannot
// serve as names themselves. A third value would also be called SlashHelp and clash.
INSTANTIATE_TEST_SUITE_P(Options, HelpScreenTest, ::testing::Values("-?", "/help"),
                         [](const auto& param_info) {
                           return std::string(param_info.index == 0 ? "DashQuestionMark"
                                                                    : "SlashHelp");
                         });

// One way to spoil a start. The fields are applied from top to bottom, and with messages at 0 the
// steps that alter the base or the INI file are skipped.
struct FatalCase {
  const char* name;
  int messages = 0;                // make a sample base of this many messages (0: none)
  bool remove_headers = false;     // then delete MSGHDR.BBS
  bool empty_base = false;         // then empty the header, index and text files
  const char* ini_line = nullptr;  // then replace this line of the INI file ...
  const char* ini_new = nullptr;   // ... by this one
  const char* message = "";        // the message
  const char* path = "";           // the file named behind the message: "ini" or a base file
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// FatalCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const FatalCase& c, std::ostream* os) {
  *os << c.name;
}

class FatalStartTest : public E2eTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalStartTest, ShowsTheMessageOnTheDesktopAndEndsNormally) {
  const FatalCase& c = GetParam();
  std::string ini_path = dir() + "/none.ini";
  if (c.messages > 0) {
    ini_path = MakeBase(c.messages);
    if (c.remove_headers)
      std::filesystem::remove(base_dir() + "/MSGHDR.BBS");
    if (c.empty_base) {
      for (const char* name : {"MSGHDR.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGTXT.BBS"})
        std::ofstream(base_dir() + "/" + name, std::ios::binary | std::ios::trunc);
    }
    // ini_new must be set whenever ini_line is, because replace() reads it as a C string. For
    // IniWithoutZone the 12 characters "zone   =   2" give way to the 8 of "zone   =".
    if (c.ini_line != nullptr) {
      std::string text = ReadWholeFile(ini_path);
      std::size_t at = text.find(c.ini_line);
      ASSERT_NE(at, std::string::npos) << "the sample INI has no line " << c.ini_line;
      text.replace(at, std::string(c.ini_line).size(), c.ini_new);
      // Opening truncates the file, so no tail of a longer text remains, and the temporary stream
      // is closed at the end of the statement, before the program starts.
      std::ofstream(ini_path, std::ios::binary) << text;
    }
  }
  // For NoHeaderFile this becomes "Unable to locate file " followed by the base directory and
  // /MSGHDR.BBS; with an empty path the message stays as given.
  std::string message = c.message;
  if (std::string(c.path) == "ini") {
    message += ini_path;
  } else if (*c.path != 0) {
    message += base_dir() + "/" + c.path;
  }
  // Taken after the damage done above, so a later difference comes from the run and not from the
  // setup. Without a base directory the map is empty, and the comparison at the end is skipped.
  auto files_before = std::filesystem::exists(base_dir()) ? DirectorySnapshot(base_dir())
                                                          : std::map<std::string, std::string>{};
  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  Run(*shell, TesselLine("TESSEL_INI=" + QuoteForShell(ini_path)));
  ASSERT_TRUE(shell->WaitFor(message)) << shell->Dump();
  std::vector<std::string> pane = shell->Capture();
  ASSERT_EQ(pane.size(), 25u);
  EXPECT_NE(pane[24].find(message), std::string::npos) << "not on the message line\n"
                                                       << shell->Dump();
  EXPECT_EQ(Columns(pane[0], 2, 13), "Tessel [2.25]") << shell->Dump();
  // Appended 80 times because the shade character is three bytes long in UTF-8 and the fill
  // constructor of std::string repeats a single char.
  std::string background;
  for (int i = 0; i < 80; ++i)
    background += "░";
  for (int row = 2; row <= 24; ++row)
    EXPECT_EQ(pane[row - 1], background) << shell->Dump();

  // The message stays five seconds, then the program ends by itself and
  // says it again on standard error, in the shell's own screen.
  ExpectShellRestored(*shell);
  // The prefix takes 8 columns, so with 60 characters of the message the text ends by column 68
  // and fits an 80-column row. A longer one could wrap, and WaitFor searches each row on its own.
  EXPECT_TRUE(shell->WaitFor("tessel: " + message.substr(0, 60))) << shell->Dump();
  if (!files_before.empty()) {
    EXPECT_EQ(DirectorySnapshot(base_dir()), files_before) << "the base was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FatalStartTest,
    ::testing::Values(
        FatalCase{.name = "NoConfiguration",
                  .message = "Unable to find neither FrontDoor configuration files nor Tessel.Ini"},
        FatalCase{.name = "NoHeaderFile",
                  .messages = E2eTest::kMessages,
                  .remove_headers = true,
                  .message = "Unable to locate file ",
                  .path = "MSGHDR.BBS"},
        FatalCase{.name = "EmptyBase",
                  .messages = E2eTest::kMessages,
                  .empty_base = true,
                  .message = "The messagebase seems to contain nothing."},
        FatalCase{.name = "TooFewMessages",
                  .messages = 10,
                  .message = "The messagebase contains an insufficient number of messages."},
        FatalCase{.name = "IniWithoutZone",
                  .messages = E2eTest::kMessages,
                  .ini_line = "zone   =   2",
                  .ini_new = "zone   =",
                  .message = "Missing the \"zone\" entry in ",
                  .path = "ini"},
        FatalCase{.name = "IniWithIllegalNet",
                  .messages = E2eTest::kMessages,
                  .ini_line = "net    =2490",
                  .ini_new = "net    = x",
                  .message = "Illegal \"net\" statement in ",
                  .path = "ini"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct NoTerminalCase {
  const char* name;
  const char* env;       // how TERM is set for the program
  const char* redirect;  // of its standard input or output
  const char* mention;   // what the line must name
};
void PrintTo(const NoTerminalCase& c, std::ostream* os) {
  *os << c.name;
}

class NoTerminalTest : public E2eTest, public ::testing::WithParamInterface<NoTerminalCase> {};

TEST_P(NoTerminalTest, SaysSoInOneLineOnStandardErrorAndTouchesNothing) {
  MakeBase();
  auto files_before = DirectorySnapshot(base_dir());
  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  std::string out = dir() + "/stdout.txt";
  std::string err = dir() + "/stderr.txt";
  std::string redirect = GetParam().redirect;
  // The path lies in the test's own directory, which is not known when the cases are listed, so it
  // is added here.
  if (redirect == ">")
    redirect += QuoteForShell(out);
  // Standard error goes to a file because the pane would mix it with the shell's own output. With
  // -log given, a log written to the base directory would show in the snapshot comparison.
  Run(*shell, TesselLine(std::string(GetParam().env) + " TESSEL_INI=" + QuoteForShell(ini()),
                         "-log " + redirect + " 2>" + QuoteForShell(err)));
  ExpectShellRestored(*shell);

  std::string said = ReadWholeFile(err);
  // Must come first: for an empty text size() - 1 wraps to npos, which find() also returns, and
  // the next check would pass.
  ASSERT_FALSE(said.empty()) << "nothing on standard error";
  // The first newline must be the last character: "abc\n" has size 4 and its newline at 3. A
  // second line or a missing newline fails.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "not exactly one line: " << said;
  EXPECT_NE(said.find(GetParam().mention), std::string::npos) << said;
  if (std::filesystem::exists(out)) {
    EXPECT_EQ(ReadWholeFile(out), "") << "output on standard output";
  }
  EXPECT_EQ(DirectorySnapshot(base_dir()), files_before) << "the base directory was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Terms, NoTerminalTest,
    ::testing::Values(NoTerminalCase{"TermUnset", "-u TERM", "", "TERM"},
                      NoTerminalCase{"TermUnknown", "TERM=tessel-nonesuch", "", "tessel-nonesuch"},
                      NoTerminalCase{"TermDumb", "TERM=dumb", "", "dumb"},
                      NoTerminalCase{"InputNotATerminal", "", "</dev/null", "terminal"},
                      NoTerminalCase{"OutputNotATerminal", "", ">", "terminal"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// "tessel -? | less", or a script asking: the summary needs no screen, so
// it comes as plain text on standard output.
TEST_F(E2eTest, HelpWithoutATerminalIsPlainTextOnStandardOutput) {
  for (const char* redirect : {" | cat", " </dev/null"}) {
    const std::string out = RunCapture("env -u TERM " + QuoteForShell(BuiltProgram("app/tessel")) +
                                       " -?" + redirect + " 2>&1; echo \"rc=$?\"");
    // Searching backwards from position 0 can match only at the very start, so anything printed
    // before the title fails.
    EXPECT_EQ(out.rfind("Tessel [2.25]\n\nSummary of commandline parameters\n\n-? or -help", 0), 0u)
        << out;
    EXPECT_NE(out.find("\n-nomouse     disable mouse support in pulldown menu\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("\nrc=0"), std::string::npos) << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "escape sequences in " << out;
  }
}

}  // namespace
}  // namespace tessel::e2e
