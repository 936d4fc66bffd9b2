/*
 * Checks how configured DOS paths, the program, its ini file, temporary files and shell commands
 * are resolved on a Unix system. Environment and current directory come from a fake system object,
 * while most file lookups run on the real file system inside a temporary directory that is unique
 * to each test. A wrapper around that file system counts calls and injects failures. Several tests
 * add files step by step, so the order of their lines matters.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/fake_files.h"

namespace tessel {
namespace {

// A fresh directory with a few helpers to fill it, removed after the test.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the X characters in place, so it needs a writable string that it can
    // modify, not a literal.
    std::string templ = (std::filesystem::temp_directory_path() / "tessel-paths-XXXXXX").string();
    path_ = mkdtemp(templ.data());
  }
  // Removes the whole tree, files and links included. A symbolic link is deleted itself and its
  // target is not followed.
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string Sub(const std::string& name) const {
    const std::string p = JoinPath(path_, name);
    // Creates missing parents as well and accepts a directory that already exists, so calls may
    // overlap.
    std::filesystem::create_directories(p);
    return p;
  }
  std::string Touch(const std::string& relative) const {
    const std::string p = JoinPath(path_, relative);
    std::filesystem::create_directories(DirName(p));
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a string. The file is empty; the tests need just its name.
    EXPECT_TRUE(WriteWholeFile(RealFileSystem(), p, {}).ok());
    return p;
  }

 private:
  std::string path_;
};

TEST(MapConfiguredPathTest, Table) {
  FakeSystem system;
  // The four drives cover a plain directory, one with a trailing slash, the root and an empty
  // value. For the root the slash is dropped before joining, so "R:\BASE" gives "/BASE" and not
  // "//BASE".
  system.env = {{"TESSEL_DRIVE_C", "/srv/dos/c"},
                {"TESSEL_DRIVE_D", "/srv/dos/d/"},
                {"TESSEL_DRIVE_R", "/"},
                {"TESSEL_DRIVE_E", ""}};
  struct Case {
    const char* in;
    const char* out;
  };
  // The mapping works on text alone, with no file system passed in, so none of these directories
  // has to exist.
  const Case kCases[] = {
      {"C:\\FD\\SETUP.FD", "/srv/dos/c/FD/SETUP.FD"},
      {"c:\\fd", "/srv/dos/c/fd"},               // lower-case drive letter, case of the rest kept
      {"D:\\MSGBASE\\", "/srv/dos/d/MSGBASE/"},  // trailing "/" of the drive dropped once
      {"C:", "/srv/dos/c"},
      {"C:MSG", "/srv/dos/c/MSG"},  // drive-relative
      {"R:\\BASE", "/BASE"},
      {"E:\\X", "E:/X"},            // empty mapping counts as none
      {"F:\\HUDSON", "F:/HUDSON"},  // unmapped drive stays and is not found
      {"/var/spool/fido", "/var/spool/fido"},
      {"base\\msg", "base/msg"},
      {"1:\\X", "1:/X"},  // not a drive letter
      {"", ""},
      {"C", "C"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(MapConfiguredPath(c.in, system), c.out) << c.in;
}

// DOS peers write paths in any case: below the drive's directory every
// component is found whatever its case; the drive's directory itself and
// paths written the Unix way stay as they are.
TEST(FindConfiguredPathTest, ComponentsBelowTheDriveInAnyCase) {
  TempDir dir;
  dir.Sub("Drive/FD/Mail");
  // Sem and SEM differ only in case, so this test needs a case-sensitive file system.
  dir.Sub("Drive/FD/Sem");
  dir.Sub("Drive/FD/SEM");
  dir.Touch("Drive/FD/Setup.Fd");
  const std::string root = dir.path() + "/Drive";
  FakeSystem system;
  // L names "drive" although the directory on disk is "Drive". The result must keep the wrong
  // case, which shows that the drive's own directory is not searched for.
  system.env = {{"TESSEL_DRIVE_C", root}, {"TESSEL_DRIVE_L", dir.path() + "/drive"}};
  // The temporary path with backslashes stands for a DOS-style path without a drive letter. Its
  // components are all searched, so "\drive" finds "Drive".
  std::string dos_tmp = dir.path();
  for (char& c : dos_tmp) {
    if (c == '/')
      c = '\\';
  }
  struct Case {
    // Strings rather than C strings, because the paths contain the temporary directory's name,
    // known only at run time.
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"C:\\fd\\MAIL", root + "/FD/Mail"},
      {"c:\\FD\\mail\\", root + "/FD/Mail/"},
      {"C:\\fd\\setup.fd", root + "/FD/Setup.Fd"},
      {"C:fd\\mail", root + "/FD/Mail"},                 // drive-relative
      {"C:\\fd\\mail\\new\\x", root + "/FD/Mail/new/x"},  // not there: as written
      {"C:\\fd\\Sem", root + "/FD/Sem"},                 // the exact spelling first
      {"C:\\fd\\sem", root + "/FD/SEM"},                 // else the same one every run
      {"L:\\fd", dir.path() + "/drive/fd"},              // the drive's directory as set
      {"D:\\fd", "D:/fd"},                               // no such drive
      {dos_tmp + "\\drive\\fd\\mail", root + "/FD/Mail"},  // "\" without a drive
      {root + "/fd/mail", root + "/fd/mail"},            // a Unix path as it is
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindConfiguredPath(c.in, system, RealFileSystem()), c.out) << c.in;
}

TEST(SearchPathTest, SplitsAtColonsWithEmptyEntriesAsCurrentDirectory) {
  FakeSystem system;
  // Without PATH the list is empty; no default directories are assumed.
  EXPECT_TRUE(SearchPath(system).empty());
  system.env = {{"PATH", "/usr/bin::/bin:"}};
  // The text splits into "/usr/bin", "", "/bin" and "": the doubled and the trailing colon each
  // give an empty entry, which becomes ".".
  EXPECT_EQ(SearchPath(system), (std::vector<std::string>{"/usr/bin", ".", "/bin", "."}));
}

class PathsTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so files from one test are not seen by
  // another.
  TempDir dir_;
  FakeSystem system_;
  // The real file system, so modes, links and letter case behave as they do in use.
  FileSystem& fs_ = RealFileSystem();
};

TEST_F(PathsTest, ProgramPathRelativeToStartDirectoryOrFromPath) {
  const std::string bin = dir_.Sub("bin");
  const std::string other = dir_.Sub("other");
  dir_.Touch("bin/tessel");
  system_.cwd = dir_.path();
  // The directory without the program comes first, so the search has to go on past it.
  system_.env = {{"PATH", other + ":" + bin}};
  EXPECT_EQ(ProgramPath("/opt/tessel/tessel", system_, fs_), "/opt/tessel/tessel");
  // A name containing a slash is resolved against the start directory without looking at PATH, and
  // the "./" is dropped from the result.
  EXPECT_EQ(ProgramPath("./bin/tessel", system_, fs_), bin + "/tessel");
  EXPECT_EQ(ProgramPath("bin/tessel", system_, fs_), bin + "/tessel");
  EXPECT_EQ(ProgramPath("tessel", system_, fs_), bin + "/tessel");
  // Not on PATH: taken as a file of the start directory.
  EXPECT_EQ(ProgramPath("missing", system_, fs_), dir_.path() + "/missing");
}

TEST_F(PathsTest, ProgramPathKeepsALinkSoTheIniLiesBesideIt) {
  const std::string real = dir_.Touch("opt/tessel");
  const std::string bbs = dir_.Sub("bbs");
  ASSERT_EQ(symlink(real.c_str(), (bbs + "/tessel").c_str()), 0);
  dir_.Touch("bbs/tessel.ini");
  system_.env = {{"PATH", bbs}};
  // The link is not resolved. Following it would give the opt directory, where there is no ini
  // file.
  const std::string program = ProgramPath("tessel", system_, fs_);
  EXPECT_EQ(program, bbs + "/tessel");
  EXPECT_EQ(IniPath(program, system_, fs_), bbs + "/tessel.ini");
}

TEST_F(PathsTest, IniPathFoundCaseInsensitivelyOrNamedByTheEnvironment) {
  const std::string d = dir_.path();
  // Missing: the exact lower-case name, to be created there.
  EXPECT_EQ(IniPath(d + "/Tessel", system_, fs_), d + "/Tessel.ini");
  // The files are added in this order on purpose: with just the upper-case file present, the
  // lookup has to fall back to ignoring case.
  dir_.Touch("TESSEL.INI");
  EXPECT_EQ(IniPath(d + "/tessel", system_, fs_), d + "/TESSEL.INI");
  EXPECT_EQ(IniPath(d + "/tessel.exe", system_, fs_), d + "/TESSEL.INI");  // extension replaced
  dir_.Touch("tessel.ini");
  EXPECT_EQ(IniPath(d + "/tessel", system_, fs_), d + "/tessel.ini");  // exact name first
  // A leading dot starts a hidden name and not an extension, so ".ini" is appended instead of
  // replacing "hidden".
  EXPECT_EQ(IniPath(d + "/.hidden", system_, fs_), d + "/.hidden.ini");
  // The variable wins over the ini file beside the program, and its value is returned as written.
  system_.env = {{"TESSEL_INI", "/etc/tessel/Tessel.Ini"}};
  EXPECT_EQ(IniPath(d + "/tessel", system_, fs_), "/etc/tessel/Tessel.Ini");
}

TEST(TempDirectoryTest, FirstSetVariableWins) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> env;
    const char* dir;
  };
  // TEMP comes before TMP and TMP before TMPDIR, whatever their order in the environment. An empty
  // value counts as unset, and a trailing slash is dropped except for the root itself.
  const Case kCases[] = {
      {{}, "/tmp"},
      {{{"TMPDIR", "/var/tmp"}}, "/var/tmp"},
      {{{"TMPDIR", "/var/tmp"}, {"TMP", "/t2/"}}, "/t2"},
      {{{"TMPDIR", "/var/tmp"}, {"TMP", "/t2"}, {"TEMP", "/t1"}}, "/t1"},
      {{{"TEMP", ""}, {"TMP", "/t2"}}, "/t2"},
      {{{"TEMP", "/"}}, "/"},
  };
  for (const Case& c : kCases) {
    FakeSystem system;
    system.env = c.env;
    EXPECT_EQ(TempDirectory(system), c.dir);
  }
}

TEST_F(PathsTest, FindProgramLooksInTheCurrentDirectoryThenPathInOrder) {
  const std::string cwd = dir_.Sub("start");
  const std::string p1 = dir_.Sub("p1");
  const std::string p2 = dir_.Sub("p2");
  dir_.Touch("p1/tsutil.exe");
  dir_.Touch("p2/TSUTIL.EXE");
  dir_.Touch("p2/editor.bat");
  dir_.Sub("p1/FM.EXE");  // a directory is no program
  dir_.Touch("p2/fm.exe");
  system_.cwd = cwd;
  system_.env = {{"PATH", p1 + ":" + p2}};

  // The first directory on PATH wins even though the second holds the exact spelling: directory
  // order comes before letter case.
  EXPECT_EQ(FindProgram("TSUTIL.EXE", system_, fs_), p1 + "/tsutil.exe");
  EXPECT_EQ(FindProgram("EDITOR.BAT", system_, fs_), p2 + "/editor.bat");
  EXPECT_EQ(FindProgram("FM.EXE", system_, fs_), p2 + "/fm.exe");
  EXPECT_EQ(FindProgram("LIST.COM", system_, fs_), "");
  // Added only now, so the earlier lookup had to reach p2 and this one shows that the current
  // directory comes first.
  dir_.Touch("start/Editor.Bat");
  EXPECT_EQ(FindProgram("EDITOR.BAT", system_, fs_), cwd + "/Editor.Bat");
  // Without PATH the current directory alone is searched, and it holds just Editor.Bat.
  system_.env.clear();
  EXPECT_EQ(FindProgram("TSUTIL.EXE", system_, fs_), "");
}

// The same answers as FindProgram, with each directory listed once for
// all the names asked.
TEST_F(PathsTest, ProgramSearchListsEachDirectoryOnce) {
  const std::string p1 = dir_.Sub("p1");
  const std::string p2 = dir_.Sub("p2");
  dir_.Touch("p1/tsutil.exe");
  dir_.Touch("p2/editor.bat");
  system_.cwd = dir_.Sub("start");
  system_.env = {{"PATH", p1 + ":" + p2}};
  // Passes calls on to the real file system and counts them by kind.
  FaultyFileSystem counted(fs_);
  // One search object has to serve all four lookups, since the listings are kept in it.
  ProgramSearch search(system_, counted);
  EXPECT_EQ(search.Find("TSUTIL.EXE"), p1 + "/tsutil.exe");
  EXPECT_EQ(search.Find("EDITOR.BAT"), p2 + "/editor.bat");
  EXPECT_EQ(search.Find("FM.EXE"), "");
  EXPECT_EQ(search.Find("LIST.COM"), "");
  // Listing anew for each name would take 2 + 3 + 3 + 3 = 11 calls, as a miss goes through all
  // three directories.
  EXPECT_EQ(counted.Calls(FileOp::kList), 3);  // start, p1, p2
}

TEST(TempFileNameTest, EightHexDigitsAndTheCallersExtension) {
  EXPECT_EQ(TempFileName("/tmp", 0x0A1B2C3Du, ".SWP"), "/tmp/0A1B2C3D.SWP");
  EXPECT_EQ(TempFileName("/tmp/", 0xFFFFFFFFu, ".$$$"), "/tmp/FFFFFFFF.$$$");
  // Small values are padded with zeros to eight digits, and an empty extension adds no dot.
  EXPECT_EQ(TempFileName("/t", 7u, ""), "/t/00000007");
  // The random part differs between calls.
  std::set<std::string> names;
  for (int i = 0; i < 8; ++i)
    names.insert(TempFileName("/tmp", ".SWP"));
  // Asks just for more than one distinct name, because a single repeat among random values is
  // allowed.
  EXPECT_GT(names.size(), 1u);
}

TEST_F(PathsTest, CreateTempFileIsPrivateExclusiveAndRetriesTakenNames) {
  // The first call uses one value; the second draws the taken one again and then the third. The
  // list must hold as many values as there are draws.
  std::vector<std::uint32_t> randoms = {0x11111111u, 0x11111111u, 0x22222222u};
  std::size_t next = 0;
  auto random = [&] { return randoms[next++]; };

  auto first = CreateTempFile(fs_, dir_.path(), ".$$$", random);
  ASSERT_TRUE(first.ok()) << first.message();
  EXPECT_EQ(first->path, dir_.path() + "/11111111.$$$");
  // Three bytes are written so that the size check at the end can tell whether the second call
  // emptied this file.
  ASSERT_TRUE(first->file->WriteAt(0, std::vector<std::uint8_t>{1, 2, 3}).ok());
  struct stat st {};
  ASSERT_EQ(stat(first->path.c_str(), &st), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The same random part again: the existing file is left alone and a new
  // name is taken.
  auto second = CreateTempFile(fs_, dir_.path(), ".$$$", random);
  ASSERT_TRUE(second.ok()) << second.message();
  EXPECT_EQ(second->path, dir_.path() + "/22222222.$$$");
  EXPECT_EQ(*fs_.FileSize(first->path), 3u);
}

TEST_F(PathsTest, CreateTempFileRefusesAPlantedLink) {
  const std::string victim = dir_.path() + "/victim";
  const std::string planted = dir_.path() + "/ABCDEF01.SWP";
  // The link's target does not exist. A create that followed the link would succeed and make the
  // target file.
  ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
  // The generator returns the same value each time, so retries cannot find another name and the
  // call has to give up with an error.
  auto made = CreateTempFile(fs_, dir_.path(), ".SWP", [] { return 0xABCDEF01u; });
  EXPECT_FALSE(made.ok());
  EXPECT_FALSE(fs_.Exists(victim));
}

TEST_F(PathsTest, CreateTempFileReportsFailures) {
  auto missing = CreateTempFile(fs_, dir_.path() + "/none", ".SWP");
  ASSERT_FALSE(missing.ok());
  // The message must name the path that was tried, so the user can see which directory is wrong.
  EXPECT_NE(missing.message().find(dir_.path() + "/none/"), std::string::npos);

  FaultyFileSystem faulty(fs_);
  faulty.Fail(FileOp::kCreateExclusive);
  EXPECT_FALSE(CreateTempFile(faulty, dir_.path(), ".SWP").ok());
  // Another random name helps only when the first is taken; any other error is reported after a
  // single attempt.
  EXPECT_EQ(faulty.Calls(FileOp::kCreateExclusive), 1);  // no retry for a name that is free
}

TEST(QuoteForShellTest, Table) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Inside single quotes the shell takes each character literally except the quote itself. So
  // "it's" becomes 'it', an escaped quote and 's', which the shell joins into one word. An empty
  // string still needs its pair of quotes to count as an argument.
  const Case kCases[] = {
      {"/srv/fido/msgbase", "'/srv/fido/msgbase'"},
      {"", "''"},
      {"a b", "'a b'"},
      {"it's", "'it'\\''s'"},
      {"$(rm -rf /);`x`\"", "'$(rm -rf /);`x`\"'"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(QuoteForShell(c.in), c.out) << c.in;
}

TEST(QuoteForShellTest, ShellReadsTheQuotedTextBack) {
  const std::string nasty = "a 'b' $HOME `id` \\ \"c\";d";
  // Through a real shell: what the command prints is the text itself.
  const std::string command = "printf %s " + QuoteForShell(nasty);
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string got;
  char buf[256];
  // fread returns 0 at the end of the output, which ends the loop; a shorter block before that is
  // appended at its real length.
  while (std::size_t n = fread(buf, 1, sizeof buf, pipe))
    got.append(buf, n);
  pclose(pipe);
  EXPECT_EQ(got, nasty);
}

TEST(CommandProcessorTest, ComspecThenShellThenBinSh) {
  FakeSystem system;
  EXPECT_EQ(CommandProcessor(system), "/bin/sh");
  system.env = {{"SHELL", "/bin/bash"}};
  EXPECT_EQ(CommandProcessor(system), "/bin/bash");
  // SHELL stays set here, so the result shows that COMSPEC takes precedence.
  system.env.push_back({"COMSPEC", "/usr/bin/zsh"});
  EXPECT_EQ(CommandProcessor(system), "/usr/bin/zsh");
  // An empty COMSPEC counts as unset and the choice falls through to SHELL.
  system.env = {{"COMSPEC", ""}, {"SHELL", "/bin/bash"}};
  EXPECT_EQ(CommandProcessor(system), "/bin/bash");
}

}  // namespace
}  // namespace tessel
