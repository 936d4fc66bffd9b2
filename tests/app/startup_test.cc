// Whole start-ups on a generated base: configuration from the INI file, the
// log with -log, the command-line effects, presets, and the end of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/exit_sequence.h"
#include "core/log.h"
#include "app/startup.h"
#include "msgbase/records.h"
#include "tests/support/program_harness.h"
#include "ui/text.h"

namespace tessel::testing {
namespace {

// The generated INI with extra lines put in front of a section.
void AddToIni(ProgramHarness& h, const std::string& before_section, const std::string& lines) {
  std::string text = h.ReadText(h.ini_path());
  const std::size_t at = text.find(before_section);
  // A failed ASSERT leaves only this helper, not the calling test, and it compiles only because
  // the helper returns void. The caller then goes on with an unchanged file.
  ASSERT_NE(at, std::string::npos);
  text.insert(at, lines);
  h.WriteText(h.ini_path(), text);
}

// Replaces a whole line including its newline. Unlike the edit helper of the fatal tests, an empty
// line argument leaves a blank line here and does not remove the entry.
void SetIniLine(ProgramHarness& h, const std::string& prefix, const std::string& line) {
  std::string text = h.ReadText(h.ini_path());
  const std::size_t at = text.find("\n" + prefix);
  ASSERT_NE(at, std::string::npos) << prefix;
  text.replace(at + 1, text.find('\n', at + 1) - at, line + "\r\n");
  h.WriteText(h.ini_path(), text);
}

void WithLogFile(ProgramHarness& h) {
  // Text put in front of a section header becomes the end of the section before it, so the entry
  // does not belong to [folders].
  AddToIni(h, "[folders]", "logfile  = " + h.Path("fd.log") + "\r\n");
}

TEST(StartUp, LogsTheStartAndTheEndOfARun) {
  ProgramHarness h;
  WithLogFile(h);
  ASSERT_TRUE(h.StartUp({"-log", "-slow"}));
  EXPECT_EQ(h.ReadText("fd.log"),
            "\r\n----------  Sun 20 Dec 26, Tessel [2.25]\r\n"
            "- 10:00:00  Command line parameters: \"-log -slow\"\r\n");
  // 125 seconds after 10:00:00 is 10:02:05, yet the expected duration is 2 minutes and 6 seconds:
  // the report is one second above the difference of the clock times.
  h.clock().Advance(125000);
  h.Finish();
  const std::string log = h.ReadText("fd.log");
  EXPECT_NE(log.find("\r\n+ 10:02:05  Finished after 2 minutes and 6 seconds.\r\n"),
            std::string::npos)
      << log;
  // The -slow switch shows up as fast reading turned off.
  EXPECT_FALSE(h.ctx().flags.fast_reading);
}

// The run goes from 23:59:00, second 86340 of the day, to 0:01:00, second 60, so a plain
// difference would be negative. Across midnight it is 120 seconds, reported with the extra second
// as 2 minutes and 1 second. The hour is padded with a blank, not a zero.
TEST(StartUp, RunOverMidnightReportsItsDuration) {
  HarnessOptions options;
  options.start.hour = 23;
  options.start.minute = 59;
  ProgramHarness h(options);
  WithLogFile(h);
  ASSERT_TRUE(h.StartUp({"-log"}));
  h.clock().Advance(120000);
  h.Finish();
  EXPECT_NE(h.ReadText("fd.log").find("+  0:01:00  Finished after 2 minutes and 1 second.\r\n"),
            std::string::npos)
      << h.ReadText("fd.log");
}

// One argument must give the singular "parameter", where two give the plural.
TEST(StartUp, OneParameterAndNoParameters) {
  ProgramHarness h;
  WithLogFile(h);
  ASSERT_TRUE(h.StartUp({"-log"}));
  EXPECT_NE(h.ReadText("fd.log").find("- 10:00:00  Command line parameter: \"-log\"\r\n"),
            std::string::npos);

  ProgramHarness quiet;
  WithLogFile(quiet);
  ASSERT_TRUE(quiet.StartUp());
  quiet.Finish();
  EXPECT_FALSE(quiet.Exists("fd.log"));  // no -log: nothing written
}

// The switch alone is not enough: without a logfile entry the log stays unusable, and the start
// and the end of the run both pass without writing.
TEST(StartUp, LogWithoutAConfiguredFileWritesNothing) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp({"-log"}));
  EXPECT_FALSE(h.ctx().log.usable);
  h.Finish();
  EXPECT_EQ(h.ctx().log.lines_written, 0);
}

TEST(StartUp, ReadsTheGeneratedConfiguration) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp());
  const Context& ctx = h.ctx();
  const Settings& s = ctx.settings;
  EXPECT_FALSE(s.frontdoor_mode);
  EXPECT_EQ(s.ini_path, h.ini_path());
  EXPECT_EQ(s.program_name, "Tessel");
  EXPECT_EQ(s.address_text, "2:2490/1");
  EXPECT_EQ(s.user_name, "Tessel Sysop");
  EXPECT_EQ(s.first_name, "Tessel");
  EXPECT_EQ(s.domains[0].zone, 2u);
  EXPECT_EQ(s.domains[0].name, "fidonet");
  EXPECT_EQ(s.base_dir, h.base_dir());
  EXPECT_EQ(s.header_path, h.base_dir() + "/MSGHDR.BBS");
  EXPECT_EQ(s.netmail_dir, h.Path("netmail"));
  EXPECT_EQ(s.temp_dir, "/tmp");
  EXPECT_TRUE(s.accessmode);
  EXPECT_FALSE(s.headerview);
  EXPECT_TRUE(s.print2file);
  EXPECT_TRUE(s.wisdom);
  EXPECT_FALSE(s.shortcuts);
  // Folder numbers start at 1 and the generator's vector at 0, so folder 2 is element 1.
  EXPECT_EQ(s.folders.Name(2), h.base().folder_names[1]);
  // A number without a configured folder yields this placeholder text.
  EXPECT_EQ(s.folders.Name(13), "* Undefined folder *");
  // Without a taglist entry the path falls back to a file in the base directory, which need not
  // exist.
  EXPECT_EQ(s.names_list_path, h.base_dir() + "/TAGNAMES.TXT");
  EXPECT_FALSE(s.names_list_exists);
  EXPECT_EQ(ctx.list.size(), 60u);
  // The start leaves a header file object behind for later use, but closed.
  EXPECT_NE(ctx.header_file, nullptr);
  EXPECT_FALSE(ctx.header_file->is_open());
  // The tag dialog's presets and the search field.
  EXPECT_EQ(ctx.tag_criteria.to, "Tessel Sysop");
  EXPECT_EQ(ctx.tag_criteria.last_day, ctx.today);
  // No 29 February lies between the two dates, so 365 days before 20 December 2026 is the same day
  // of 2025, as the text below shows.
  EXPECT_EQ(ctx.tag_criteria.first_day, ctx.today - 365);
  EXPECT_EQ(ctx.tag_criteria.last_text, "12/20/2026");
  EXPECT_EQ(ctx.tag_criteria.first_text, "12/20/2025");
  EXPECT_EQ(ctx.search.field, SearchField::kSubject);
  // The swap file name from the time of day: 10:00:00.00.
  EXPECT_EQ(ctx.swap_file, "/tmp/0A000000.SWP");
  EXPECT_TRUE(ctx.swap_available);
}

TEST(StartUp, IniSettingsAndTheCommandLine) {
  struct Case {
    const char* name;
    // An empty list keeps the generated section. Any line here drops the whole section, so
    // settings that are not listed take their defaults: the "Headerview = On" row expects write
    // access without an accessmode line.
    std::vector<std::string> ini_lines;  // replace the generated [settings] lines
    std::vector<std::string> args;
    bool mouse_present;
    bool accessmode, mouse, headerview;
  };
  // The rows pin down which words count. Only "off" among the tested values disables a present
  // mouse, "yes" does not switch headerview on, and the command line can take a right away that
  // the file grants.
  const std::vector<Case> cases = {
      {"defaults of the generated file", {}, {}, false, true, false, false},
      {"-ro wins over accessmode", {}, {"-ro"}, false, false, false, false},
      {"R/O", {"accessmode = R/O"}, {}, false, false, false, false},
      {"anything but R/W", {"accessmode = read"}, {}, false, false, false, false},
      {"r/w in lower case is not R/W", {"accessmode = r/w"}, {}, false, false, false, false},
      {"R/W with a comment", {"accessmode = R/W ; open"}, {}, false, true, false, false},
      {"Headerview = On", {"Headerview = On"}, {}, false, true, false, true},
      {"headerview = yes", {"headerview = yes"}, {}, false, true, false, false},
      {"mouse = off", {"mouse = off"}, {}, true, true, false, false},
      {"mouse = no", {"mouse = no"}, {}, true, true, true, false},
      {"mouse = no, -nomouse", {"mouse = no"}, {"-nomouse"}, true, true, false, false},
      {"mouse = on without a mouse", {"mouse = on"}, {}, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HarnessOptions options;
    options.mouse = c.mouse_present;
    ProgramHarness h(options);
    if (!c.ini_lines.empty()) {
      std::string text = h.ReadText(h.ini_path());
      // Cuts from the section header to the end of the file, so anything behind [settings] is lost
      // as well.
      text.erase(text.find("[settings]"));
      text += "[settings]\r\n";
      for (const auto& line : c.ini_lines)
        text += line + "\r\n";
      h.WriteText(h.ini_path(), text);
    }
    ASSERT_TRUE(h.StartUp(c.args));
    EXPECT_EQ(h.ctx().settings.accessmode, c.accessmode);
    EXPECT_EQ(h.ctx().settings.mouse, c.mouse);
    // The keyboard must agree with the setting, or mouse events would be handled differently from
    // what the settings say.
    EXPECT_EQ(h.ctx().keyboard.mouse_enabled(), c.mouse);
    EXPECT_EQ(h.ctx().settings.headerview, c.headerview);
  }
}

TEST(StartUp, AlternateBaseDirectory) {
  HarnessOptions options;
  ProgramHarness h(options);
  // A second copy of the base in another directory.
  std::filesystem::copy(h.base_dir(), h.Path("other"));
  // The directory is joined to the switch without a blank, and its trailing slash must not survive
  // into base_dir, from which other paths are built.
  ASSERT_TRUE(h.StartUp({"-p" + h.Path("other") + "/"}));
  EXPECT_EQ(h.ctx().settings.base_dir, h.Path("other"));
  EXPECT_EQ(h.ctx().settings.header_path, h.Path("other/MSGHDR.BBS"));

  // Without MSGHDR.BBS there, the configured directory stays, silently.
  h.NewContext();
  std::filesystem::create_directory(h.Path("empty"));
  ASSERT_TRUE(h.StartUp({"-p" + h.Path("empty")}));
  EXPECT_EQ(h.ctx().settings.base_dir, h.base_dir());
}

TEST(StartUp, EmptyPathOptionMeansTheStartDirectory) {
  HarnessOptions options;
  options.base.base_subdir.clear();  // the base lies in the start directory
  ProgramHarness h(options);
  // The configured directory does not exist, so the start can only succeed if the bare -p really
  // overrides it.
  SetIniLine(h, "QuickBBS", "QuickBBS = " + h.Path("nowhere"));
  ASSERT_TRUE(h.StartUp({"-p"}));
  EXPECT_EQ(h.ctx().settings.base_dir, h.dir());
}

TEST(StartUp, NamesListFromTheIniFile) {
  ProgramHarness h;
  h.WriteText("names.txt", "Some Body\r\n");
  // Inserts nothing; its effect is the check that the generated file has a [settings] section.
  AddToIni(h, "[settings]", "");
  std::string text = h.ReadText(h.ini_path());
  // Appended text falls into the last section of the file.
  text += "taglist = " + h.Path("names.txt") + "\r\n";
  h.WriteText(h.ini_path(), text);
  ASSERT_TRUE(h.StartUp());
  EXPECT_EQ(h.ctx().settings.names_list_path, h.Path("names.txt"));
  EXPECT_TRUE(h.ctx().settings.names_list_exists);
}

TEST(StartUp, ExternalProgramsFoundAtStart) {
  HarnessOptions options;
  options.write_ini = false;
  ProgramHarness h(options);
  std::filesystem::create_directory(h.Path("bin"));
  h.WriteText("bin/editor.bat", "");
  h.WriteText("TSUTIL.EXE", "");
  // Replaces the environment as a whole, so programs installed on the machine that runs the test
  // cannot be found by accident. The editor is found through PATH, the link program in the start
  // directory.
  h.system().env = {{"PATH", h.Path("bin")}};
  // Without any configuration the start stops at its check, after the
  // searches ran.
  EXPECT_FALSE(h.StartUp());
  // Found programs are stored in single quotes, which keeps a path with blanks in one piece; the
  // arguments of the link program stay outside them.
  EXPECT_EQ(h.ctx().settings.externedit, "'" + h.Path("bin/editor.bat") + "'");
  EXPECT_FALSE(h.ctx().settings.editor_is_fm);
  EXPECT_EQ(h.ctx().settings.externlink, "'" + h.Path("TSUTIL.EXE") + "' link -t -a");
}

TEST(StartUp, IniOptionsReplaceTheFoundPrograms) {
  ProgramHarness h;
  h.WriteText("TSUTIL.EXE", "");
  std::string text = h.ReadText(h.ini_path());
  // The section sets only the editor. The link program that was found at the start is nevertheless
  // dropped, as the last check shows.
  text += "[options]\r\nexternedit = joe %1\r\n";
  h.WriteText(h.ini_path(), text);
  ASSERT_TRUE(h.StartUp());
  EXPECT_EQ(h.ctx().settings.externedit, "joe %1");
  EXPECT_EQ(h.ctx().settings.externlink, "");  // replaced also by an empty value
}

TEST(StartUp, PrintCommandAndWhereAltPGoesWithoutAWordOnIt) {
  struct Case {
    const char* name;
    const char* print2file_line;  // nullptr: the line is removed
    bool printer_found;
    bool print2file;
  };
  for (const Case& c : {Case{"spooler found", nullptr, true, false},
                        Case{"no spooler: to a file", nullptr, false, true},
                        Case{"the INI decides", "print2file = off", false, false}}) {
    SCOPED_TRACE(c.name);
    ProgramHarness h;
    std::string text = h.ReadText(h.ini_path());
    const std::size_t at = text.find("print2file");
    // The + 1 takes the newline along, so no blank line remains where the entry stood.
    text.erase(at, text.find('\n', at) + 1 - at);
    // This must come before the [options] header is appended, or the entry would land in that
    // section.
    if (c.print2file_line != nullptr)
      text += std::string(c.print2file_line) + "\r\n";
    text += "[options]\r\nprintcommand = lpr -P office\r\n";
    h.WriteText(h.ini_path(), text);
    // Has to be set before the start, which picks the default for print2file: a spooler gives
    // false, none gives true. An explicit INI value wins over both.
    h.system().printer_present = c.printer_found;
    ASSERT_TRUE(h.StartUp());
    EXPECT_EQ(h.ctx().settings.print2file, c.print2file);
    EXPECT_EQ(h.ctx().settings.printcommand, "lpr -P office");
  }
}

TEST(StartUp, ExitRebuildAfterMovedMessages) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp());
  // Emptying the file makes a rebuild visible: it can only grow back to 60 records if the end of
  // the run writes it anew.
  h.WriteText("base/MSGTOIDX.BBS", "");
  h.ctx().moved_messages = 1;
  h.Finish();
  EXPECT_EQ(std::filesystem::file_size(h.Path("base/MSGTOIDX.BBS")), 60u * kMsgToIdxSize);
  EXPECT_FALSE(h.ctx().header_file->is_open());

  // The counterpart: with no moved messages the emptied file must stay at zero bytes.
  ProgramHarness untouched;
  ASSERT_TRUE(untouched.StartUp());
  untouched.WriteText("base/MSGTOIDX.BBS", "");
  untouched.Finish();
  EXPECT_EQ(std::filesystem::file_size(untouched.Path("base/MSGTOIDX.BBS")), 0u);
}

TEST(ExitSequence, OffersToSaveChangedSettingsAndSaysGoodbye) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp());
  // The snapshot must be taken before the setting changes, because the exit sequence compares the
  // current settings with it.
  const SettingsSnapshot at_start = SettingsSnapshot::Of(h.ctx().settings);
  h.ctx().settings.hexnumbers = true;
  std::string question;
  // The callback runs when the program asks for input, which is the moment the question stands on
  // row 25. The Enter that follows accepts the capital Y as the default answer.
  h.input()
      .Then([&] { question = TrimChar(h.ctx().screen.live().RowText(25), ' '); })
      .Key(key::kEnter);
  ExitSequence(h.ctx(), at_start);
  EXPECT_EQ(question, "Save new settings to " + h.ini_path() + " [Y,n]?");
  EXPECT_NE(h.ReadText(h.ini_path()).find("hexnumbers   = on "), std::string::npos);
  EXPECT_EQ(h.MessageLine(), "Bye, Tessel.");
}

TEST(ExitSequence, EscapeKeepsTheFileAndUnchangedSettingsAskNothing) {
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp());
  const std::string original = h.ReadText(h.ini_path());
  const SettingsSnapshot at_start = SettingsSnapshot::Of(h.ctx().settings);
  h.ctx().settings.wisdom = false;
  h.input().Key(key::kEsc);
  ExitSequence(h.ctx(), at_start);
  EXPECT_EQ(h.ReadText(h.ini_path()), original);

  // Setting the value back makes the settings equal to the snapshot again. The question depends on
  // that comparison, not on whether something was changed in between.
  h.ctx().settings.wisdom = true;
  ExitSequence(h.ctx(), at_start);  // no key scripted: no question asked
  EXPECT_EQ(h.MessageLine(), "Bye, Tessel.");
  EXPECT_FALSE(h.Exists("tessel.bak"));
}

}  // namespace
}  // namespace tessel::testing
