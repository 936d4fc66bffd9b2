/*
 * Checks the writing of the INI file: its exact lines, the backup of the previous version, the
 * behaviour when a file operation fails, and whether a written file reads back to the same
 * settings. Most tests start the program through the harness with StartUp, change the settings in
 * its context, call WriteIniFile and then read the files on disk. Two tests call IniFileLines
 * instead, which yields the lines without touching a file. Faults are planted per operation and
 * path, and must be set after StartUp so that they hit the save and not the reading of the
 * configuration.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/ini_file.h"
#include "tests/support/program_harness.h"

namespace tessel::testing {
namespace {

// Every line must end with CR LF, the last one included. A lone LF is not split here: it stays
// inside its line and shows up as a difference when the lines are compared.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    // Without a further CR LF there is no next start position, so the loop has to stop after the
    // failure has been noted.
    if (end == std::string::npos)
      break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The file the writer must produce for the generated configuration.
std::vector<std::string> ExpectedIni(const ProgramHarness& h, bool hexnumbers,
                                     const std::string& stamp) {
  // Paths are taken from the harness instead of being written out, because they belong to the
  // directory of this run.
  const std::string ini = h.ini_path();
  std::vector<std::string> lines = {
      "; Purpose of file " + ini,
      ";",
      "; If this file is found in the same subdirectory as Tessel.Exe",
      "; the parameters in this file will be used instead of FrontDoor's",
      "; configuration files.  With this file it's possible to use",
      "; Tessel in any environment committed to \"standard\" Fidonet",
      "; *.MSG netmail and Hudson style QuickBBS echomail format.",
      ";",
      ";",
      "; ---------------------------------------",
      "; Special note for FrontDoor environments",
      "; ---------------------------------------",
      ";",
      "; To avoid dangerous data redundancy the sections labelled",
      "; [network], [paths] and [folders] never will be used, even",
      "; if they are present in this file.",
      ";",
      ";",
      "; Take care to save this file in plain ASCII format if you manually",
      "; make any changes.  The best way to update this file is to change",
      "; some options like the print output device (Ctrl-P), the status of",
      "; the \"wisdom\" switch (Ctrl-W) and the behaviour of the <return> key",
      "; (Ctrl-H) directly in Tessel.  Before exiting to DOS the program",
      "; will prompt you if the changed settings should be saved to this file.",
      ";",
      "; Each line starting with a \";\" is treated as ; comment line.",
      "; Additionally, everything including and right to the \";\" sign",
      "; on each line of this file will be ignored.",
      ";",
      ";",
      "[network]                  ; section is mandatory",
      "zone   =   2",
      "net    =2490",
      "node   =   1",
      "user   = Tessel Sysop",
      "domain = fidonet",
      ";",
      ";",
      "[paths]                    ; section is mandatory",
      "netmail  = " + h.Path("netmail"),
      "QuickBBS = " + h.base_dir(),
      "temp     = /tmp",
      ";",
      ";",
      "[folders]                  ; section is mandatory",
  };
  const auto& names = h.base().folder_names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    char number[24];
    // Folder numbers start at 1 and are right-aligned in three places, so the first line begins
    // with "  1 = " and the equals signs stand in one column up to folder 200.
    std::snprintf(number, sizeof number, "%3zu", i + 1);
    lines.push_back(std::string(number) + " = " + names[i]);
  }
  // The switches have the values of the generated configuration; only hexnumbers and the time
  // stamp vary between calls. The blank in "on " keeps the comment in the same column as behind
  // "off".
  const std::vector<std::string> tail = {
      ";",
      ";",
      "[options]               ; section is optional",
      ";",
      ";",
      "[settings]              ; section is optional",
      "accessmode   = R/W      ; toggles the file open mode for Msghdr.Bbs",
      "fastkeyboard = off      ; toggles keyboard repeat and response rates",
      "headerview   = off      ; toggles if pressing <cr> shows header or text",
      std::string("hexnumbers   = ") + (hexnumbers ? "on " : "off") +
          "      ; toggles between hexadecimal and decimal number format",
      "mouse        = off      ; toggles mouse support of F10 menu",
      "print2file   = on       ; toggles if Alt-P goes to printer or disk file",
      "shortcuts    = off      ; toggles if Alt-keys are shortcuts or call the menu",
      "sprintformat = off      ; toggles if output is ASCII or Sprint format",
      "synchronized = off      ; toggles synchronization of lastread pointers",
      "wisdom       = on       ; toggles question marks and character checking",
      ";",
      ";",
      "; settings for Tessel Sysop, 2:2490/1",
      "; as of " + stamp,
      ";",
      "; <eof> " + ini,
  };
  lines.insert(lines.end(), tail.begin(), tail.end());
  return lines;
}

void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  // Running to the longer of the two lengths makes a missing or surplus line fail under its own
  // number, where a plain comparison of the vectors would not point to it.
  for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
    EXPECT_EQ(i < actual.size() ? actual[i] : "<missing>",
              i < expected.size() ? expected[i] : "<extra>")
        << "line " << i + 1;
  }
}

// Any name beginning with "tessel." is collected, so a leftover under another extension would be
// noticed too. The names are sorted because a directory iterator gives no fixed order.
std::vector<std::string> IniFilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("tessel.", 0) == 0)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The weekday is passed in and not derived from the date, so it must fit the day: 0 is Sunday, as
// for 20 December 2026.
LocalDateTime Moment(int day, int hour, int minute, int second, int weekday) {
  LocalDateTime t;
  t.year = 2026;
  t.month = 12;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.weekday = weekday;
  return t;
}

TEST(IniWrite, WrittenTwiceKeepsExactlyOneBackupOfThePreviousVersion) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp({"-log"}));
  const std::string original = h.ReadText(h.ini_path());

  // The clock is set right before the write because the stamp near the end of the file comes from
  // it and is compared to the second.
  h.clock().Set(Moment(20, 10, 0, 0, 0));
  ASSERT_TRUE(WriteIniFile(h.ctx()));
  const std::string first = h.ReadText(h.ini_path());
  ExpectLines(SplitCrLf(first), ExpectedIni(h, false, "Sun, 20 Dec 2026, 10:00:00"));
  // The first save must leave the file as it was before the program touched it.
  EXPECT_EQ(h.ReadText("tessel.bak"), original);
  EXPECT_EQ(h.MessageLine(), "Please wait a few moments...");

  // A changed switch and a later time make the second version differ from the first, so the backup
  // check below can tell them apart.
  h.ctx().settings.hexnumbers = true;
  h.clock().Set(Moment(21, 9, 5, 7, 1));
  ASSERT_TRUE(WriteIniFile(h.ctx()));
  ExpectLines(SplitCrLf(h.ReadText(h.ini_path())),
              ExpectedIni(h, true, "Mon, 21 Dec 2026, 09:05:07"));
  // The backup now holds the first saved version; the original, which was in it until then, is
  // gone.
  EXPECT_EQ(h.ReadText("tessel.bak"), first);
  EXPECT_EQ(IniFilesIn(h.dir()), (std::vector<std::string>{"tessel.bak", "tessel.ini"}));
}

TEST(IniWrite, WrittenFileReadsBackToTheSameSettings) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp());
  Settings& s = h.ctx().settings;
  // The four switches are set to the opposite of the generated configuration, so a value that was
  // not written or not read back would show.
  s.hexnumbers = true;
  s.accessmode = false;
  s.sprintformat = true;
  s.print2file = false;
  s.externedit = "vi";
  ASSERT_TRUE(WriteIniFile(h.ctx()));
  // This has to be a copy: s refers into the context, and NewContext gives the harness another
  // one.
  const Settings written = s;

  h.NewContext();
  ASSERT_TRUE(h.StartUp());
  const Settings& again = h.ctx().settings;
  EXPECT_EQ(again.hexnumbers, true);
  EXPECT_EQ(again.accessmode, false);
  EXPECT_EQ(again.sprintformat, true);
  EXPECT_EQ(again.print2file, false);
  EXPECT_EQ(again.externedit, "vi");
  EXPECT_EQ(again.address, written.address);
  EXPECT_EQ(again.base_dir, written.base_dir);
  for (int f = 1; f <= kFolderCount; ++f)
    EXPECT_EQ(again.folders.Name(f), written.folders.Name(f));
}

TEST(IniWrite, PointAndOptionalLines) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp());
  Settings& s = h.ctx().settings;
  s.address.point = 7;
  s.externedit = "'/usr/bin/editor.bat'";
  s.externlink = "'/opt/TSUTIL.EXE' link -t -a";
  // Both forms of a path are set, the one from the configuration and the one in use. The expected
  // line holds the configured form, so saving does not turn a DOS path into a local one.
  s.configured.logfile = "C:\\FD\\FD.LOG";
  s.logfile = "/srv/c/FD/FD.LOG";
  s.configured.taglist = "names.txt";
  s.taglist = h.Path("names.txt");
  s.printfile = "/tmp/print.out";
  s.printcommand = "lpr -P office";
  // With no domain known for the own zone, the line has to be left out altogether, which the loop
  // at the end checks.
  s.domains = {};
  const auto lines = IniFileLines(s, h.clock().Now());
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("point  =   7               ; required only if point > 0"));
  EXPECT_TRUE(has("externedit = '/usr/bin/editor.bat'"));
  EXPECT_TRUE(has("externlink = '/opt/TSUTIL.EXE' link -t -a"));
  EXPECT_TRUE(has("logfile  = C:\\FD\\FD.LOG"));  // as configured, never re-cased
  EXPECT_TRUE(has("taglist      = names.txt"));
  EXPECT_TRUE(has("printfile    = /tmp/print.out"));
  EXPECT_TRUE(has("printcommand = lpr -P office"));
  // A result of 0 would mean that the line begins with "domain".
  for (const auto& line : lines)
    EXPECT_NE(line.rfind("domain", 0), 0u) << line;
}

TEST(IniWrite, DomainOfTheOwnZoneLastEntryWins) {
  Settings s;
  s.address.zone = 2;
  // Entries 0 and 5 both belong to zone 2, and the entry of zone 1 between them must not
  // interfere. The later one is expected in the file.
  s.domains[0] = {2, "first"};
  s.domains[1] = {1, "other"};
  s.domains[5] = {2, "last"};
  // The moment is left at its defaults, since the stamp is not examined here.
  const auto lines = IniFileLines(s, LocalDateTime{});
  EXPECT_NE(std::find(lines.begin(), lines.end(), "domain = last"), lines.end());
}

TEST(IniWrite, AnIniFileNamedLikeItsBackupIsNeverDeleted) {
  HarnessOptions options;
  ProgramHarness h(options);
  std::filesystem::rename(h.ini_path(), h.Path("conf.bak"));
  // The environment variable makes StartUp read the renamed file, whose extension is the one
  // normally given to the backup.
  h.system().env = {{"TESSEL_INI", h.Path("conf.bak")}};
  ASSERT_TRUE(h.StartUp());
  const std::string original = h.ReadText("conf.bak");
  // Replacing the extension would yield the INI path itself, so .bak is appended instead. The test
  // for the extension ignores case, and the added part follows the case of the name: CONF.BAK
  // gives CONF.BAK.BAK.
  EXPECT_EQ(IniBackupPath(h.files(), h.Path("conf.bak")), h.Path("conf.bak.bak"));
  EXPECT_EQ(IniBackupPath(h.files(), h.Path("CONF.BAK")), h.Path("CONF.BAK.BAK"));
  EXPECT_EQ(IniBackupPath(h.files(), h.Path("tessel.ini")), h.Path("tessel.bak"));
  EXPECT_EQ(IniBackupPath(h.files(), h.Path("TESSEL.INI")), h.Path("TESSEL.BAK"));
  h.files().Fail(FileOp::kOpen, h.Path("conf.bak"));  // the new file cannot be created
  // By the time the creation fails, the old file has already been renamed, so its contents must be
  // found under the backup name.
  EXPECT_FALSE(WriteIniFile(h.ctx()));
  EXPECT_EQ(h.ReadText("conf.bak.bak"), original);  // the settings survive
}

// One step of the save that is made to fail, with the start of the message expected for it; the
// path that was hit follows the prefix.
struct FailureCase {
  const char* name;
  FileOp op;
  bool on_backup;  // the fault hits the backup path, else the INI path
  const char* message_prefix;
};

TEST(IniWrite, EachFailureStopsAndKeepsTheSettings) {
  // The rows follow the order of the save: delete the old backup, rename the INI file to it, then
  // create, write and close the new one.
  const std::vector<FailureCase> cases = {
      {"backup cannot be deleted", FileOp::kRemove, true, "Unable to delete file "},
      {"INI cannot be renamed", FileOp::kRename, false, "Unable to rename file "},
      {"INI cannot be created", FileOp::kOpen, false, "Unable to create file "},
      {"INI cannot be written", FileOp::kWrite, false, "Unable to write file "},
      {"INI cannot be closed", FileOp::kClose, false, "Unable to close file "},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness h;
    ASSERT_TRUE(h.StartUp());
    const std::string original = h.ReadText(h.ini_path());
    // An old backup has to exist, or there would be nothing to delete and the first fault would
    // not be met.
    h.WriteText("tessel.bak", "old backup");
    // The same path serves to plant the fault and to complete the expected message. For the rename
    // it is the source, not the new name.
    const std::string target = c.on_backup ? h.Path("tessel.bak") : h.ini_path();
    h.files().Fail(c.op, target);
    h.display().ClearSounds();
    EXPECT_FALSE(WriteIniFile(h.ctx()));
    EXPECT_EQ(h.MessageLine(), c.message_prefix + target);
    // The generated configuration's settings are kept: either the INI file
    // itself is untouched, or the previous version lies in the backup.
    if (c.op == FileOp::kRemove || c.op == FileOp::kRename) {
      // These two steps come before the INI file has been moved, so it must be unchanged under its
      // own name.
      EXPECT_EQ(h.ReadText(h.ini_path()), original);
    } else {
      // From the creation onwards the rename is done, and "old backup" must have given way to the
      // previous settings.
      EXPECT_EQ(h.ReadText("tessel.bak"), original);
    }
    EXPECT_GE(h.clock().MonotonicMs(), 4500u);  // the five-second wait
  }
}

TEST(IniWrite, SavedLineLoggedOnlyAfterSuccess) {
  HarnessOptions options;
  ProgramHarness h(options);
  std::string ini = h.ReadText(h.ini_path());
  // The key goes in just ahead of [folders] and so falls into the section before it. Together with
  // -log this turns on the log that the test reads.
  ini.insert(ini.find("[folders]"), "logfile  = " + h.Path("fd.log") + "\r\n");
  h.WriteText(h.ini_path(), ini);
  ASSERT_TRUE(h.StartUp({"-log"}));
  ASSERT_TRUE(WriteIniFile(h.ctx()));
  EXPECT_NE(h.ReadText("fd.log").find("  New configuration saved to file " + h.ini_path() + "\r\n"),
            std::string::npos);
  // Closing is the last step, so this shows that the line is not logged before the file is
  // complete.
  h.files().Fail(FileOp::kClose, h.ini_path());
  EXPECT_FALSE(WriteIniFile(h.ctx()));
  const std::string log = h.ReadText("fd.log");
  // The first and last occurrence are the same, and the check after the first save proved that
  // there is one; the failed save has added none.
  EXPECT_EQ(log.find("New configuration saved"), log.rfind("New configuration saved"));
}

TEST(IniWrite, RequestTargetsOfTheFileSurviveASave) {
  ProgramHarness h;
  // The sections are appended before StartUp, since they are taken into the settings when the file
  // is read.
  h.WriteText(h.ini_path(), h.ReadText(h.ini_path()) +
                                "[programmer]\r\nname = Tessel Team\r\nfirstname = Team\r\n"
                                "address = 1:234/5.6\r\n[distribution]\r\n"
                                " 3 = 2:280/7, Tessel Lowlands, Holland, 2:280-289\r\n");
  ASSERT_TRUE(h.StartUp());
  const Settings& s = h.ctx().settings;
  EXPECT_EQ(s.programmer.name, "Tessel Team");
  EXPECT_EQ(s.programmer.first_name, "Team");
  EXPECT_EQ(s.programmer.address, (NetAddress{1, 234, 5, 6}));
  EXPECT_EQ(s.distribution[2].name, "Tessel Lowlands");
  EXPECT_EQ(s.distribution[2].address, (NetAddress{2, 280, 7, 0}));
  // An entry the file does not name keeps its default.
  EXPECT_EQ(s.distribution[3], DefaultDistribution()[3]);
  ASSERT_TRUE(WriteIniFile(h.ctx()));
  const Settings written = s;

  // A new context starts from the saved file, so equal values prove that both sections were
  // written and not just kept in memory.
  h.NewContext();
  ASSERT_TRUE(h.StartUp());
  EXPECT_EQ(h.ctx().settings.programmer, written.programmer);
  EXPECT_EQ(h.ctx().settings.distribution, written.distribution);
}

TEST(IniWrite, PlaceholderRequestTargetsAreNotWritten) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp());
  ASSERT_TRUE(WriteIniFile(h.ctx()));
  const std::string text = h.ReadText(h.ini_path());
  // The generated file has neither section, and a save must not add them from the defaults.
  EXPECT_EQ(text.find("[programmer]"), std::string::npos);
  EXPECT_EQ(text.find("[distribution]"), std::string::npos);
}

TEST(IniRead, IllegalRequestTargetsAreFatal) {
  // The first text has an address without a node, the second an entry that ends after the name,
  // where the accepted line in the test of saved targets has two more fields.
  for (const char* section :
       {"[programmer]\r\naddress = 1:234\r\n", "[distribution]\r\n2 = 2:200/1, Name\r\n"}) {
    // A new harness per text keeps the first illegal section out of the second run.
    ProgramHarness h;
    h.WriteText(h.ini_path(), h.ReadText(h.ini_path()) + section);
    EXPECT_FALSE(h.StartUp());
    EXPECT_NE(h.MessageLine().find("Illegal \""), std::string::npos) << section;
  }
}

}  // namespace
}  // namespace tessel::testing
