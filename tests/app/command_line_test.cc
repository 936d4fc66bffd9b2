/*
 * Feeds argument lists to ParseCommandLine and compares the resulting flags and path with the
 * expected ones. The first test runs a table of argument lists against one start directory, with a
 * new FakeSystem for each row; the second sets an environment variable to check how a drive letter
 * is mapped.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessel {
namespace {

// The defaults describe a run without options, so a row lists fields only up to the last one that
// differs. Reading is fast unless -slow is given, hence the true.
struct Case {
  std::vector<std::string> args;
  bool help;
  bool log = false;
  bool date = false;
  bool quiet = false;
  bool ro = false;
  bool nomouse = false;
  bool fast = true;
  const char* path = nullptr;  // expected -p directory; nullptr: none given
};

TEST(CommandLine, TableOfArguments) {
  // Order matters where -? and -p meet: -p after -? withdraws the help, while -? after -p asks for
  // it. An unknown word gives help only when no valid option stands beside it.
  const std::vector<Case> cases = {
      {{}, false},
      {{"-log"}, false, true},
      {{"/log"}, false, true},
      {{"xlog"}, false, true},  // only the first character is dropped
      {{"-LOG"}, false, true},
      {{"-foo"}, true},  // unknown alone: help
      {{"-foo", "-log"}, false, true},
      {{"-log", "-foo"}, false, true},
      {{"-log", "-?"}, true, true},
      {{"-help"}, true},
      {{"/HELP"}, true},
      {{"-?", "-p"}, false, false, false, false, false, false, true, "/start"},
      {{"-p", "-?"}, true, false, false, false, false, false, true, "/start"},
      {{"-p"}, false, false, false, false, false, false, true, "/start"},
      {{"-pC:\\BASE\\"}, false, false, false, false, false, false, true, "C:/BASE"},
      {{"-pC:\\BASE"}, false, false, false, false, false, false, true, "C:/BASE"},
      {{"/p/srv/Base/"}, false, false, false, false, false, false, true, "/srv/Base"},
      {{"-date", "-quiet", "-ro", "-nomouse", "-slow"},
       false,
       false,
       true,
       true,
       true,
       true,
       false},
      {{"-dates"}, true},
      {{"--log"}, true},  // "-LOG" is not a word
      {{""}, true},
      {{"-"}, true},
  };
  for (const Case& c : cases) {
    std::string label;
    // The brackets make an empty argument visible in the trace of a failed row.
    for (const auto& a : c.args)
      label += "[" + a + "]";
    SCOPED_TRACE(label);
    FakeSystem system;
    const CommandLine flags = ParseCommandLine(c.args, "/start", system);
    EXPECT_EQ(flags.help, c.help);
    EXPECT_EQ(flags.log, c.log);
    EXPECT_EQ(flags.date, c.date);
    EXPECT_EQ(flags.quiet, c.quiet);
    EXPECT_EQ(flags.ro, c.ro);
    EXPECT_EQ(flags.nomouse, c.nomouse);
    EXPECT_EQ(flags.fast_reading, c.fast);
    EXPECT_EQ(flags.has_path, c.path != nullptr);
    // Without this test a null path would be compared as text.
    if (c.path) {
      EXPECT_EQ(flags.path, c.path);
    }
  }
}

TEST(CommandLine, PathKeepsItsCaseAndMapsTheDrive) {
  FakeSystem system;
  system.env = {{"TESSEL_DRIVE_D", "/srv/dos"}};
  const CommandLine flags = ParseCommandLine({"-pd:\\Msg\\Base\\"}, "/start", system);
  EXPECT_EQ(flags.path, "/srv/dos/Msg/Base");
  // The text form keeps the drive and backslashes as typed and loses only the trailing backslash.
  EXPECT_EQ(flags.path_text, "d:\\Msg\\Base");
}

}  // namespace
}  // namespace tessel
