// Start-ups that end in each fatal text of the configuration and loading
// steps: the message stays on row 25, the alarm sounds (the header file is
// not open yet), and nothing reaches the log before its header.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "msgbase/list_load.h"
#include "tests/support/program_harness.h"
#include "tests/support/setup_files.h"

namespace tessel::testing {
namespace {

// Replaces the first line of the INI text that starts with `prefix` by
// `line` (removes it when line is empty).
std::string EditIni(std::string text, const std::string& prefix, const std::string& line) {
  // The newline in the search ties the prefix to the start of a line, so "net" does not match
  // inside another entry. The very first line of the text has no newline before it and cannot be
  // edited this way.
  const std::size_t at = text.find("\n" + prefix);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no line " << prefix;
    return text;
  }
  const std::size_t end = text.find('\n', at + 1);
  // Position at holds the newline before the line, so end - at characters from at + 1 reach
  // through the line's own newline. With at = 10 and end = 20, characters 11 to 20 go, and an
  // empty replacement leaves no blank line behind.
  text.replace(at + 1, end - at, line.empty() ? "" : line + "\r\n");
  return text;
}

// The generator's INI with a log file named in [paths].
std::string IniWithLog(const ProgramHarness& h) {
  std::string text = h.ReadText(h.ini_path());
  const std::size_t at = text.find("QuickBBS");
  const std::size_t end = text.find('\n', at);
  // The new entry goes directly behind the QuickBBS line and so stays in the same section. A log
  // file has to be configured here, or its absence after a failed start would prove nothing.
  text.insert(end + 1, "logfile  = " + h.Path("fd.log") + "\r\n");
  return text;
}

// Describes a complete setup whose paths lie in the harness directory. Each setup case damages one
// thing in it, so the message it expects can only come from that change.
SetupFields SetupFor(const ProgramHarness& h) {
  SetupFields fields;
  fields.quickbbs = h.base_dir();
  fields.system_path = h.dir();
  fields.netmail = h.Path("netmail");
  fields.logfile = h.Path("fd.log");
  return fields;
}

// The two values at the end shape the harness before it is built, while prepare runs on the
// finished harness. That is why the size of the base and the missing INI file cannot be arranged
// inside prepare.
struct FatalCase {
  const char* name;
  // Prepares the files; returns the expected message.
  std::function<std::string(ProgramHarness&)> prepare;
  bool write_ini = true;
  int messages = 60;
};

// Returns the path of the INI file so that a case can write the file and complete its expected
// message in one expression.
std::string IniEdit(ProgramHarness& h, const std::string& prefix, const std::string& line) {
  h.WriteText(h.ini_path(), EditIni(IniWithLog(h), prefix, line));
  return h.ini_path();
}

// Every case gets its own harness, so files and injected faults of one case cannot reach the next.
TEST(StartUpFatal, EachConfigurationAndLoadingError) {
  const std::vector<FatalCase> cases = {
      {"no configuration at all",
       [](ProgramHarness&) {
         return std::string("Unable to find neither FrontDoor configuration files nor Tessel.Ini");
       },
       false},
      {"setup without its folder file",
       [](ProgramHarness& h) {
         EXPECT_TRUE(WriteSetupFile(h.files(), h.dir(), SetupFor(h)).ok());
         return "Unable to locate file " + h.Path("FOLDER.SYS");
       },
       false},
      {"setup of 14698 bytes",
       [](ProgramHarness& h) {
         SetupFields fields = SetupFor(h);
         // The INI file is left in place here, and the complaint is still about the setup file: a
         // setup that is found takes precedence over the INI.
         fields.size = 14698;
         EXPECT_TRUE(WriteSetupFile(h.files(), h.dir(), fields).ok());
         return "Unexpected size of file " + h.Path("SETUP.FD") + " encountered";
       }},
      {"setup of 14700 bytes",
       [](ProgramHarness& h) {
         SetupFields fields = SetupFor(h);
         fields.size = 14700;
         // Stores the setup under its other accepted name, and the message has to name the file
         // that was really read.
         EXPECT_TRUE(WriteSetupFile(h.files(), h.dir(), fields, "FD.SYS").ok());
         return "Unexpected size of file " + h.Path("FD.SYS") + " encountered";
       }},
      {"missing fingerprint",
       [](ProgramHarness& h) {
         SetupFields fields = SetupFor(h);
         fields.fingerprint = "Mava";
         EXPECT_TRUE(WriteSetupFile(h.files(), h.dir(), fields).ok());
         return "Missing \"Mavo\" fingerprint in " + h.Path("SETUP.FD");
       }},
      {"fingerprint without its zero byte",
       [](ProgramHarness& h) {
         SetupFields fields = SetupFor(h);
         // Offset 4 is the byte right behind the four letters. The letters themselves stay intact,
         // so this case fails only if that fifth byte is checked too.
         fields.patches = {{4, 'x'}};
         EXPECT_TRUE(WriteSetupFile(h.files(), h.dir(), fields).ok());
         return "Missing \"Mavo\" fingerprint in " + h.Path("SETUP.FD");
       }},
      {"other version",
       [](ProgramHarness& h) {
         SetupFields fields = SetupFor(h);
         fields.version = 0x0101;
         EXPECT_TRUE(WriteSetupFile(h.files(), h.dir(), fields).ok());
         return std::string("Unsupported FrontDoor version in use");
       }},
      {"no QuickBBS path",
       [](ProgramHarness& h) {
         SetupFields fields = SetupFor(h);
         fields.quickbbs.clear();
         EXPECT_TRUE(WriteSetupFile(h.files(), h.dir(), fields).ok());
         return std::string("The QuickBBS path is not defined.");
       }},
      {"QuickBBS path without its zero byte",
       [](ProgramHarness& h) {
         SetupFields fields = SetupFor(h);
         fields.quickbbs.clear();
         // Fills the 71 bytes from 8311 to 8381, which leaves no terminating zero in the path
         // field. Such a field is expected to count as undefined, not to be read on into the bytes
         // behind it.
         for (std::size_t i = 0; i < 71; ++i)
           fields.patches.push_back({8311 + i, 'x'});
         EXPECT_TRUE(WriteSetupFile(h.files(), h.dir(), fields).ok());
         return std::string("The QuickBBS path is not defined.");
       }},
      {"INI that cannot be opened",
       [](ProgramHarness& h) {
         h.WriteText(h.ini_path(), IniWithLog(h));
         // The file exists and has valid contents; only the injected fault makes the open fail.
         // This separates "cannot be opened" from "not found".
         h.files().Fail(FileOp::kOpen, h.ini_path());
         return "Unable to open " + h.ini_path();
       }},
      {"INI without zone",
       [](ProgramHarness& h) { return "Missing the \"zone\" entry in " + IniEdit(h, "zone", ""); }},
      {"INI with an empty zone",
       [](ProgramHarness& h) {
         // An entry with nothing behind the equals sign is reported as missing, not as illegal.
         return "Missing the \"zone\" entry in " + IniEdit(h, "zone", "zone=");
       }},
      {"INI without net",
       [](ProgramHarness& h) { return "Missing the \"net\" entry in " + IniEdit(h, "net", ""); }},
      {"INI without node",
       [](ProgramHarness& h) { return "Missing the \"node\" entry in " + IniEdit(h, "node", ""); }},
      {"INI without user",
       [](ProgramHarness& h) {
         // The key in the file is "user", but the message calls the entry "sysop".
         return "Missing the \"sysop\" entry in " + IniEdit(h, "user", "");
       }},
      {"INI without netmail",
       [](ProgramHarness& h) {
         return "Missing the \"netmail\" entry in " + IniEdit(h, "netmail", "");
       }},
      {"INI without QuickBBS",
       [](ProgramHarness& h) {
         return "Missing the \"QuickBBS\" entry in " + IniEdit(h, "QuickBBS", "");
       }},
      {"illegal zone",
       [](ProgramHarness& h) {
         return "Illegal \"zone\" statement in " + IniEdit(h, "zone", "zone = x");
       }},
      {"illegal point",
       [](ProgramHarness& h) {
         // The replacement holds two lines, so the user entry survives the edit and the point
         // statement is the only thing left to complain about.
         return "Illegal \"point\" statement in " + IniEdit(h, "user", "point = 1.5\r\nuser = A B");
       }},
      {"node out of range",
       [](ProgramHarness& h) {
         // 70000 lies above 65535, the largest unsigned 16-bit number, and gets the same message
         // as a value that is not a number.
         return "Illegal \"node\" statement in " + IniEdit(h, "node", "node = 70000");
       }},
      {"base directory without MSGHDR.BBS",
       [](ProgramHarness& h) {
         h.WriteText(h.ini_path(), IniWithLog(h));
         std::filesystem::remove(h.Path("base/MSGHDR.BBS"));
         return "Unable to locate file " + h.Path("base/MSGHDR.BBS");
       }},
      {"empty index",
       [](ProgramHarness& h) {
         h.WriteText(h.ini_path(), IniWithLog(h));
         // The file stays present with zero bytes, so the start gets past the search for files and
         // fails on the contents.
         h.WriteText("base/MSGIDX.BBS", "");
         return std::string(kBaseEmptyText);
       }},
      {"too small an index",
       [](ProgramHarness& h) {
         h.WriteText(h.ini_path(), IniWithLog(h));
         return std::string(kTooFewMessagesText);
       },
       true, 10},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    HarnessOptions options;
    // Both options must be set before the harness is constructed, because the constructor
    // generates the files from them.
    options.write_ini = c.write_ini;
    options.base.messages = c.messages;
    ProgramHarness h(options);
    const std::string expected = c.prepare(h);
    // The switch asks for a log in every case. Without it the checks below for an absent log file
    // would pass whatever the start did.
    EXPECT_FALSE(h.StartUp({"-log"}));
    EXPECT_EQ(h.MessageLine(), expected);
    EXPECT_EQ(h.Row(1).substr(0, 15), " Tessel [2.25] ");
    EXPECT_FALSE(h.Exists("fd.log")) << "logged before the log header";
    EXPECT_EQ(h.ctx().log.lines_written, 0);
    // This has to stop the test when no sound was made, since calling back() on an empty container
    // is undefined.
    ASSERT_FALSE(h.display().sounds().empty());
    EXPECT_EQ(h.display().sounds().back(), "alarm");
  }
}

// Goes through the whole run and not only the start-up: a fatal text still ends with status 0.
TEST(StartUpFatal, WholeRunEndsWithStatusZero) {
  HarnessOptions options;
  options.write_ini = false;
  ProgramHarness h(options);
  EXPECT_EQ(h.Run({"-log"}), 0);
  EXPECT_EQ(h.MessageLine(), "Unable to find neither FrontDoor configuration files nor Tessel.Ini");
  // The fatal path waits five seconds before the end.
  EXPECT_GE(h.clock().MonotonicMs(), 5000u);
}

// Once the terminal is restored the alternate screen and its row 25 are
// gone: the run hands the fatal text on whole for standard error.
TEST(StartUpFatal, TheFatalTextIsHandedOnWhole) {
  HarnessOptions options;
  // The directory name alone has 62 characters. With 22 for "Unable to locate file " and 11 for
  // "/MSGHDR.BBS" the message reaches at least 95, well over the 80 columns of the row.
  options.base.base_subdir = "a-base-directory-whose-name-is-long-enough-to-be-cut-on-row-25";
  ProgramHarness h(options);
  std::filesystem::remove(h.base_dir() + "/MSGHDR.BBS");
  RunOutcome outcome;
  EXPECT_EQ(RunProgram(h.ctx(), {h.program_path()}, &outcome), 0);
  const std::string message = "Unable to locate file " + h.base_dir() + "/MSGHDR.BBS";
  // Guards the test itself: a message that fits on the row would make the two comparisons below
  // say the same thing.
  ASSERT_GT(message.size(), 80u);
  EXPECT_EQ(outcome.fatal_text, message);
  EXPECT_EQ(h.MessageLine(), message.substr(0, 80));
}

// The fixed text names no file: standard error names the one looked for.
TEST(StartUpFatal, MissingIniFileIsNamedBesideTheFixedText) {
  const std::string fixed = "Unable to find neither FrontDoor configuration files nor Tessel.Ini";
  // The first pass names a file through the environment, the second relies on the default path.
  // Row 25 shows the same text in both, and only the outcome tells them apart.
  for (bool named : {true, false}) {
    HarnessOptions options;
    options.write_ini = false;
    ProgramHarness h(options);
    const std::string ini = named ? h.dir() + "/elsewhere.ini" : h.ini_path();
    if (named)
      h.system().env.emplace_back("TESSEL_INI", ini);
    RunOutcome outcome;
    EXPECT_EQ(RunProgram(h.ctx(), {h.program_path()}, &outcome), 0);
    EXPECT_EQ(h.MessageLine(), fixed);
    EXPECT_EQ(outcome.fatal_text, named ? fixed + " (TESSEL_INI names " + ini +
                                              ", which does not exist)"
                                        : fixed + " (no " + ini + ")");
  }
}

// The day before the earliest accepted date. The refusal comes back as early_text and not as
// fatal_text, nothing has been drawn by then, and no message list is loaded.
TEST(StartUpFatal, WrongSystemDateStopsBeforeAnything) {
  HarnessOptions options;
  options.start.year = 1991;
  options.start.month = 10;
  options.start.day = 18;
  ProgramHarness h(options);
  RunOutcome outcome;
  EXPECT_EQ(RunProgram(h.ctx(), {h.program_path(), "-log"}, &outcome), 0);
  EXPECT_EQ(outcome.early_text, "Please try to set your system's date right.");
  EXPECT_EQ(outcome.fatal_text, "");
  EXPECT_EQ(h.display().presents(), 0);
  EXPECT_TRUE(h.ctx().list.empty());
}

// The other side of the limit: 18 October 1991 is refused and 19 October is accepted, so the
// comparison must not exclude the day itself.
TEST(StartUpFatal, CompilationDayItselfIsAccepted) {
  HarnessOptions options;
  options.start.year = 1991;
  options.start.month = 10;
  options.start.day = 19;
  ProgramHarness h(options);
  EXPECT_TRUE(h.StartUp());
}

}  // namespace
}  // namespace tessel::testing
