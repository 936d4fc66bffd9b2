/*
 * Checks how the program takes its settings from the mailer's binary setup and folder files
 * instead of from its own ini. The usual path is to fill in a set of fields, write both files into
 * the harness directory, start the program and compare the settings and print layout in its
 * context. Everything the start reads must be on disk, and environment or file faults arranged,
 * before StartUp is called. One test lays out the records byte by byte to pin the offsets, and the
 * last one makes opening or closing the files fail.
 */
#include "app/setup_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_harness.h"
#include "tests/support/setup_files.h"

namespace tessel::testing {
namespace {

// Leaving out the ini is what makes StartUp turn to the mailer's files; a test that wants an ini
// beside them writes it itself.
HarnessOptions WithoutIni() {
  HarnessOptions options;
  options.write_ini = false;
  return options;
}

// The least a start here is given: message base, system directory and log file. Tests change
// single fields on top of this, and whatever they leave alone shows how the reader treats an unset
// field.
SetupFields SetupFor(const ProgramHarness& h) {
  SetupFields fields;
  fields.quickbbs = h.base_dir();
  fields.system_path = h.dir();
  fields.logfile = h.Path("fd.log");
  return fields;
}

// The third value is the flag word. Folder 2 has bits 28 and 5 set and is expected to be excluded,
// while folder 3 keeps the default flags and is not.
std::vector<FolderSpec> SomeFolders() {
  return {{"Netmail", 1}, {"Local chat", 2, (1u << 28) | (1u << 5)}, {"Tech", 3}};
}

// A field counts as set when its first byte isn't zero and a zero follows within the field. Bytes
// behind that zero are ignored, so the 'c' in the first sample is dropped; a field filled to its
// end without a zero is treated as absent.
TEST(SetupReader, TextFieldNeedsACharacterAndItsZero) {
  const std::vector<std::uint8_t> set = {'a', 'b', 0, 'c'};
  const std::vector<std::uint8_t> empty = {0, 'x', 0};
  const std::vector<std::uint8_t> unterminated = {'a', 'b', 'c'};
  EXPECT_EQ(SetupText(set), "ab");
  EXPECT_EQ(SetupText(empty), std::nullopt);
  EXPECT_EQ(SetupText(unterminated), std::nullopt);
}

TEST(SetupReader, StartsInTheMailersModeWithItsFields) {
  ProgramHarness h(WithoutIni());
  SetupFields fields = SetupFor(h);
  fields.point = 5;
  // Covers three things at once: outer spaces are trimmed, the user name gets capitals, and an
  // empty slot in the middle stays in place.
  fields.users = {"  tessel sysop  ", "", "Tess Alias"};
  fields.keyboard_flags = 1;
  fields.audio_start_hour = 8;
  fields.audio_start_minute = 15;
  fields.audio_end_hour = 0;  // means 23:59
  // Has no effect: an end hour of 0 replaces the whole end time, giving 23 * 60 + 59 = 1439 and
  // not 30.
  fields.audio_end_minute = 30;
  fields.system_name = "Tessel BBS";
  fields.system_location = "Utrecht";
  fields.domains = {{1, "fidonet"}, {2, "othernet"}};
  ASSERT_TRUE(WriteSetupFile(h.files(), h.dir(), fields).ok());
  ASSERT_TRUE(WriteFolderFile(h.files(), h.dir(), SomeFolders()).ok());
  ASSERT_TRUE(h.StartUp());
  const Settings& s = h.ctx().settings;
  EXPECT_TRUE(s.frontdoor_mode);
  EXPECT_EQ(s.address_text, "2:2490/1.5");
  EXPECT_EQ(s.user_name, "Tessel Sysop");
  EXPECT_TRUE(s.user_name_lower_first);
  EXPECT_EQ(s.first_name, "Tessel");
  // Counts the names that are filled in, not the slots up to the last one. Code that walks
  // own_names up to this count would miss "Tess Alias" at index 2.
  EXPECT_EQ(s.own_name_count, 2);
  EXPECT_EQ(s.own_names[0], "tessel sysop");
  EXPECT_EQ(s.own_names[1], "");
  EXPECT_EQ(s.own_names[2], "Tess Alias");
  EXPECT_TRUE(s.fastkeyboard);
  EXPECT_EQ(s.audio.start, 8 * 60 + 15);
  EXPECT_EQ(s.audio.end, 23 * 60 + 59);
  EXPECT_EQ(s.SystemText(), "2:2490/1.5 Tessel BBS (Utrecht)");
  EXPECT_EQ(s.domains[1].zone, 2u);
  EXPECT_EQ(s.domains[1].name, "othernet");
  EXPECT_EQ(s.base_dir, h.base_dir());
  EXPECT_EQ(s.netmail_dir, "");  // no netmail path set
  // No semaphore path was given, so the system directory stands in for it; the netmail path has no
  // such fallback and stays empty.
  EXPECT_EQ(s.semaphore_dir, h.dir());
  EXPECT_EQ(s.system_dir, h.dir());
  EXPECT_EQ(s.folder_path, h.Path("FOLDER.FD"));
  EXPECT_EQ(s.folders.Name(1), "Netmail");
  EXPECT_EQ(s.folders.Name(2), "Local chat");
  EXPECT_TRUE(s.folders.Excluded(2));
  EXPECT_FALSE(s.folders.Excluded(3));
  EXPECT_EQ(s.folders.Name(4), "* Undefined folder *");
  EXPECT_EQ(h.ctx().list.size(), 60u);
  EXPECT_EQ(h.ctx().tag_criteria.to, "Tessel Sysop");
  // Without -log the setup's log file is not taken.
  EXPECT_EQ(s.logfile, "");
}

// With no SETUP.FD or FOLDER.FD in the directory, the reader goes on to the .SYS names, and the
// settings record the paths actually found.
TEST(SetupReader, OptionalFieldsAndAlternativeNames) {
  ProgramHarness h(WithoutIni());
  SetupFields fields = SetupFor(h);
  fields.netmail = h.Path("netmail") + "\\";
  fields.semaphore = h.Path("sem");
  fields.system_name = "Name only";
  ASSERT_TRUE(WriteSetupFile(h.files(), h.dir(), fields, "FD.SYS").ok());
  ASSERT_TRUE(WriteFolderFile(h.files(), h.dir(), SomeFolders(), "FOLDER.SYS").ok());
  ASSERT_TRUE(h.StartUp());
  const Settings& s = h.ctx().settings;
  EXPECT_EQ(s.setup_path, h.Path("FD.SYS"));
  EXPECT_EQ(s.folder_path, h.Path("FOLDER.SYS"));
  EXPECT_EQ(s.netmail_dir, h.Path("netmail"));  // one trailing separator removed
  EXPECT_EQ(s.semaphore_dir, h.Path("sem"));
  EXPECT_EQ(s.system_name, "Name only");
  EXPECT_EQ(s.SystemText(), "2:2490/1");  // a name without a location is not shown
}

TEST(SetupReader, DosPathsAreMappedAndKeptForWriting) {
  HarnessOptions options = WithoutIni();
  ProgramHarness h(options);
  // The variable maps drive X: to the harness directory, so "X:\base\" becomes the harness's own
  // base directory. It must be set before StartUp, where the paths are translated.
  h.system().env = {{"TESSEL_DRIVE_X", h.dir()}};
  SetupFields fields = SetupFor(h);
  fields.quickbbs = "X:\\base\\";
  fields.system_path = "X:\\";
  ASSERT_TRUE(WriteSetupFile(h.files(), h.dir(), fields).ok());
  ASSERT_TRUE(WriteFolderFile(h.files(), h.dir(), SomeFolders()).ok());
  ASSERT_TRUE(h.StartUp());
  EXPECT_EQ(h.ctx().settings.base_dir, h.base_dir());
  // The configured copy keeps its DOS form and loses only the trailing backslash, so the path can
  // be written back as the mailer knows it.
  EXPECT_EQ(h.ctx().settings.configured.quickbbs, "X:\\base");
}

// DOS never minds the case of a directory: the setup's paths are found
// whatever case the directories have here.
TEST(SetupReader, DosPathsAreFoundWhateverTheCaseOfTheirDirectories) {
  HarnessOptions options = WithoutIni();
  ProgramHarness h(options);
  // The drive points one level higher here, which makes the harness directory's own name part of
  // the DOS path; that name can then be given in the wrong case.
  h.system().env = {{"TESSEL_DRIVE_X", DirName(h.dir())}};
  const std::string top = BaseName(h.dir());
  std::string upper = top;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  SetupFields fields = SetupFor(h);
  fields.quickbbs = "X:\\" + upper + "\\BASE\\";
  // The drive letter is lower case here and upper case in the path above; both have to find the
  // same mapping.
  fields.system_path = "x:\\" + upper + "\\";
  ASSERT_TRUE(WriteSetupFile(h.files(), h.dir(), fields).ok());
  ASSERT_TRUE(WriteFolderFile(h.files(), h.dir(), SomeFolders()).ok());
  ASSERT_TRUE(h.StartUp());
  EXPECT_EQ(h.ctx().settings.base_dir, h.base_dir());
  // Finding the real directory doesn't alter the configured text, which keeps the capitals it was
  // written with.
  EXPECT_EQ(h.ctx().settings.configured.quickbbs, "X:\\" + upper + "\\BASE");
}

TEST(SetupReader, FolderRecordsThatDoNotCount) {
  ProgramHarness h(WithoutIni());
  ASSERT_TRUE(WriteSetupFile(h.files(), h.dir(), SetupFor(h)).ok());
  // The numbers 0 and 201 lie outside the accepted range, folder 5 has no flag set, and folder 6
  // has no name. None of these stops the start; the records are passed over.
  std::vector<std::uint8_t> folders = FolderBytes({
      {"Board zero", 0},
      {"Not Hudson", 5, 0},
      {"", 6},
      {"Too high", 201},
      {"First seven", 7},
      {"Second seven", 7},
      {std::string(45, 'L'), 8},
  });
  folders.resize(folders.size() + 60, 'x');  // a partial record at the end
  // The 60 extra bytes are less than a full record of 122, so they must neither produce a folder
  // nor make the start fail.
  ASSERT_TRUE(WriteWholeFile(h.files(), h.Path("FOLDER.FD"), folders).ok());
  ASSERT_TRUE(h.StartUp());
  const FolderNames& names = h.ctx().settings.folders;
  for (int f : {0, 5, 6, 201})
    EXPECT_EQ(names.Name(f), "* Undefined folder *") << f;
  // Two records with the same number: the later one wins.
  EXPECT_EQ(names.Name(7), "Second seven");
  // Names are cut at 40 characters, so the last 5 of these 45 are dropped.
  EXPECT_EQ(names.Name(8), std::string(40, 'L'));
}

TEST(SetupReader, PrinterSettings) {
  ProgramHarness h(WithoutIni());
  SetupFields fields = SetupFor(h);
  fields.page_width = 132;
  fields.top_margin = 10;
  fields.bottom_margin = 10;
  fields.printer_flags = 1u << 4;
  fields.printer_init = "\x1b@";
  fields.flags_off = "off";
  // Pairs of character code and replacement. Just the first changes anything: the second maps a
  // code to itself, and the third is a control code. One real change is enough to set translates.
  fields.translations = {{0x84, 'a'}, {0x41, 0x41}, {0x10, 'z'}};
  ASSERT_TRUE(WriteSetupFile(h.files(), h.dir(), fields).ok());
  ASSERT_TRUE(WriteFolderFile(h.files(), h.dir(), SomeFolders()).ok());
  ASSERT_TRUE(h.StartUp());
  const PrinterSettings& p = h.ctx().settings.printer;
  EXPECT_EQ(p.page_length, 64);  // 0 keeps the default
  EXPECT_EQ(p.page_width, 132);
  EXPECT_EQ(p.left_margin, 7);
  EXPECT_TRUE(p.suppress_kludges);
  EXPECT_EQ(p.init_string, "\x1b@");
  EXPECT_EQ(p.flags_off, "off");
  EXPECT_EQ(p.reset_string, "");
  EXPECT_TRUE(p.translates);
  EXPECT_EQ(p.translation[0x84], 'a');
  EXPECT_EQ(p.translation[0x10], 0x10);  // below 32: not used
  const PrintLayout& layout = h.ctx().print_layout;
  // Page length less both margins, 64 - 10 - 10 = 44; the width below is page width less left
  // margin, 132 - 7 = 125.
  EXPECT_EQ(layout.printable_lines, 44);
  EXPECT_EQ(layout.printable_width, 125);
}

TEST(SetupReader, NoTranslationWhenEntriesAreZeroOrThemselves) {
  ProgramHarness h(WithoutIni());
  SetupFields fields = SetupFor(h);
  // A replacement of 0 means the character is left alone, not that a zero byte is printed.
  fields.translations = {{0x41, 0x41}, {0x84, 0}};
  ASSERT_TRUE(WriteSetupFile(h.files(), h.dir(), fields).ok());
  ASSERT_TRUE(WriteFolderFile(h.files(), h.dir(), SomeFolders()).ok());
  ASSERT_TRUE(h.StartUp());
  EXPECT_FALSE(h.ctx().settings.printer.translates);
  // Unset margins and width fall back to defaults just as the page length does: 64 lines less 6
  // for the margins gives 58, and 71 columns are left after the left margin of 7.
  EXPECT_EQ(h.ctx().print_layout.printable_lines, 58);
  EXPECT_EQ(h.ctx().print_layout.printable_width, 71);
}

TEST(SetupReader, LogFileAndLogViewerCommandWithLog) {
  ProgramHarness h(WithoutIni());
  // An empty file will do, because the viewer is looked up and not run. It has to exist before the
  // start, when the command is put together.
  h.WriteText("LIST.COM", "");
  ASSERT_TRUE(WriteSetupFile(h.files(), h.dir(), SetupFor(h)).ok());
  ASSERT_TRUE(WriteFolderFile(h.files(), h.dir(), SomeFolders()).ok());
  ASSERT_TRUE(h.StartUp({"-log"}));
  const Settings& s = h.ctx().settings;
  EXPECT_EQ(h.ctx().log.path, h.Path("fd.log"));
  // Program and log path are quoted separately, so a space in either directory doesn't split the
  // command.
  EXPECT_EQ(s.dos_command, "'" + h.Path("LIST.COM") + "' '" + h.Path("fd.log") + "'");
  EXPECT_NE(h.ReadText("fd.log").find("----------  Sun 20 Dec 26, Tessel [2.25]\r\n"),
            std::string::npos);
}

TEST(SetupReader, IniSuppliesOnlyOptionsAndSettingsInTheMailersMode) {
  ProgramHarness h(WithoutIni());
  ASSERT_TRUE(WriteSetupFile(h.files(), h.dir(), SetupFor(h)).ok());
  ASSERT_TRUE(WriteFolderFile(h.files(), h.dir(), SomeFolders()).ok());
  // [network] would be fatal if it were read.
  h.WriteText("tessel.ini",
              "[network]\r\nzone = x\r\n[folders]\r\n1 = Other\r\n"
              "[settings]\r\nhexnumbers = on\r\n[options]\r\nexternedit = vi\r\n");
  // A successful start is itself the check that [network] was skipped. [folders] is passed over as
  // well, since folder 1 keeps its name from the folder file, while [settings] and [options] do
  // take effect.
  ASSERT_TRUE(h.StartUp());
  const Settings& s = h.ctx().settings;
  EXPECT_TRUE(s.hexnumbers);
  EXPECT_EQ(s.externedit, "vi");
  EXPECT_EQ(s.folders.Name(1), "Netmail");
  EXPECT_EQ(s.address_text, "2:2490/1");
}

// The record built byte by byte at the mailer's own offsets (numbers, not
// the reader's constants), so a wrong offset cannot hide behind a writer
// that shares it.
TEST(SetupReader, FieldsAtTheMailersOffsets) {
  ProgramHarness h(WithoutIni());
  // Starting from zeros matters: fields not set below read as unset, and the text helper depends
  // on it for its terminators.
  std::vector<std::uint8_t> b(14699, 0);
  // Copies the characters without a closing zero and doesn't check the length. A value must be
  // shorter than its field, or the reader finds no terminator and takes the field as absent.
  auto text = [&](std::size_t at, const std::string& value) {
    std::copy(value.begin(), value.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  };
  // Low byte first: 634 is 0x027A, so 0x7A goes to offset 9978 and 0x02 to 9979.
  auto u16 = [&](std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  text(0, "Mavo");
  u16(5, 0x0100);
  text(11, h.Path("fd.log"));
  // Four single bytes in the order start hour, start minute, end hour, end minute: 06:45 is minute
  // 405 and 21:10 is minute 1270.
  b[4065] = 6;
  b[4066] = 45;
  b[4067] = 21;
  b[4068] = 10;
  text(8311, h.base_dir());
  text(9406, h.dir());
  text(9477, h.Path("netmail"));
  text(9619, h.Path("sem"));
  // Zone, net, node and point as four consecutive words, shown as 3:634/12.4.
  u16(9976, 3);
  u16(9978, 634);
  u16(9980, 12);
  u16(9982, 4);
  b[10064] = 1;
  text(10069, "Joe Sysop");
  // The slots are 45 bytes apart. Filling the first and the tenth exposes a wrong slot size, which
  // the first alone would not.
  text(10069 + 45 * 9, "Last Alias");
  // The last of 20 entries of 32 bytes, with the zone word first and the name 4 bytes in. The
  // table ends at 10647 + 640 = 11287, exactly where the system name starts.
  u16(10647 + 32 * 19, 3);
  text(10647 + 32 * 19 + 4, "lastnet");
  text(11287, "Joe's BBS");
  text(11337, "Perth");
  b[14002] = 70;
  b[14003] = 0x10;
  text(14007, "INIT");
  text(14078, "RESET");
  text(14149, "NON");
  text(14180, "NOFF");
  text(14273, "FON");
  text(14304, "FOFF");
  // The order is page width, left, bottom, top margin; four different values make a swapped pair
  // show up.
  b[14335] = 90;
  b[14336] = 5;
  b[14337] = 6;
  b[14338] = 3;
  // The table has one byte for each character code, so the code itself is the index: 14339 + 154 =
  // 14493.
  b[14339 + 0x9A] = 'U';
  ASSERT_TRUE(WriteWholeFile(h.files(), h.Path("SETUP.FD"), b).ok());
  std::vector<std::uint8_t> folder(122, 0);
  const std::string name = "Joe's folder";
  std::copy(name.begin(), name.end(), folder.begin() + 65);
  // The flag word is stored low byte first at 107. Bit 28 is bit 4 of its fourth byte, hence 0x10
  // at offset 110.
  folder[107 + 3] = 0x10;  // bit 28
  folder[107] = 0x20;      // bit 5
  folder[120] = 9;
  ASSERT_TRUE(WriteWholeFile(h.files(), h.Path("FOLDER.FD"), folder).ok());
  ASSERT_TRUE(h.StartUp({"-log"}));
  const Settings& s = h.ctx().settings;
  EXPECT_EQ(h.ctx().log.path, h.Path("fd.log"));
  EXPECT_EQ(s.audio.start, 6 * 60 + 45);
  EXPECT_EQ(s.audio.end, 21 * 60 + 10);
  EXPECT_EQ(s.base_dir, h.base_dir());
  EXPECT_EQ(s.system_dir, h.dir());
  EXPECT_EQ(s.netmail_dir, h.Path("netmail"));
  EXPECT_EQ(s.semaphore_dir, h.Path("sem"));
  EXPECT_EQ(s.address_text, "3:634/12.4");
  EXPECT_TRUE(s.fastkeyboard);
  EXPECT_EQ(s.user_name, "Joe Sysop");
  EXPECT_EQ(s.own_names[9], "Last Alias");
  // Slots 0 and 9 are filled, so the count is 2 even though the last name sits at index 9.
  EXPECT_EQ(s.own_name_count, 2);
  EXPECT_EQ(s.domains[19], (DomainEntry{3, "lastnet"}));
  EXPECT_EQ(s.SystemText(), "3:634/12.4 Joe's BBS (Perth)");
  const PrinterSettings& p = s.printer;
  EXPECT_EQ(p.page_length, 70);
  EXPECT_TRUE(p.suppress_kludges);
  EXPECT_EQ(p.init_string, "INIT");
  EXPECT_EQ(p.reset_string, "RESET");
  EXPECT_EQ(p.names_on, "NON");
  EXPECT_EQ(p.names_off, "NOFF");
  EXPECT_EQ(p.flags_on, "FON");
  EXPECT_EQ(p.flags_off, "FOFF");
  EXPECT_EQ(p.page_width, 90);
  EXPECT_EQ(p.left_margin, 5);
  EXPECT_EQ(p.bottom_margin, 6);
  EXPECT_EQ(p.top_margin, 3);
  EXPECT_EQ(p.translation[0x9A], 'U');
  EXPECT_EQ(h.ctx().print_layout.printable_lines, 70 - 6 - 3);
  EXPECT_EQ(h.ctx().print_layout.printable_width, 90 - 5);
  EXPECT_EQ(s.folders.Name(9), "Joe's folder");
  EXPECT_TRUE(s.folders.Excluded(9));
}

// A failed close is as fatal as a failed open, even though the contents have been read by then.
// The message must name the file concerned with its full path.
TEST(SetupReader, FileFailuresAreFatal) {
  struct Case {
    const char* name;
    FileOp op;
    const char* file;
    const char* prefix;
  };
  const std::vector<Case> cases = {
      {"setup open", FileOp::kOpen, "SETUP.FD", "Unable to open file "},
      {"setup close", FileOp::kClose, "SETUP.FD", "Unable to close file "},
      {"folder open", FileOp::kOpen, "FOLDER.FD", "Unable to open file "},
      {"folder close", FileOp::kClose, "FOLDER.FD", "Unable to close file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness h(WithoutIni());
    ASSERT_TRUE(WriteSetupFile(h.files(), h.dir(), SetupFor(h)).ok());
    ASSERT_TRUE(WriteFolderFile(h.files(), h.dir(), SomeFolders()).ok());
    // The fault comes after both files are written, because the writers use the same file layer
    // and would run into it themselves.
    h.files().Fail(c.op, h.Path(c.file));
    EXPECT_FALSE(h.StartUp());
    EXPECT_EQ(h.MessageLine(), c.prefix + h.Path(c.file));
  }
}

}  // namespace
}  // namespace tessel::testing
