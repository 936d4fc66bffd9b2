// The tessel-mkbase program itself: options, exit codes, what it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "msgbase/base_files.h"
#include "platform/files.h"
#include "tests/msgbase/test_base.h"

namespace tessel {
namespace {

// A status of -1 means that the pipe could not be opened or that the command did not exit
// normally, so it can never match the 0 or 2 the tests expect.
struct Output {
  int status = -1;
  std::string text;
};

// The arguments are pasted unquoted into a shell command, so callers quote values with blanks
// themselves, as in --user 'Jo Doe'. Standard error is merged into the captured text, which lets
// one search find both reports and error messages.
Output RunTool(const std::string& arguments) {
  const std::string command =
      std::string(TESSEL_BINARY_DIR) + "/tools/mkbase/tessel-mkbase " + arguments + " 2>&1";
  Output out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return out;
  }
  char buffer[4096];
  std::size_t got = 0;
  // Reading goes on to the end of the output before pclose; closing earlier could stop the tool in
  // the middle of writing and change its status.
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    out.text.append(buffer, got);
  }
  const int status = ::pclose(pipe);
  // pclose returns a wait status, not the exit code, so the code must be extracted before it can
  // be compared with 2.
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(MkbaseToolTest, HelpNamesEveryOption) {
  const Output out = RunTool("--help");
  EXPECT_EQ(out.status, 0);
  for (const char* option : {"--seed", "--messages", "--folders", "--no-scan-cases", "--address",
                             "--user", "--domain", "--ini", "--netmail", "--log", "--no-log",
                             "--inbound", "--base-subdir", "--summary", "--help"}) {
    EXPECT_NE(out.text.find(option), std::string::npos) << option;
  }
}

TEST(MkbaseToolTest, BadArgumentsAreRefused) {
  testing::TempDir dir;
  // The trailing blanks separate each option from the directory appended below. After "--messages
  // " that path stands where the number belongs. 4294967296 is 2^32, one more than the largest
  // seed accepted in the next test.
  const char* kBad[] = {
      "",          "--messages 0 ", "--messages 40000 ", "--folders 201 ",     "--address 2:2490 ",
      "--seed x ", "--bogus ",      "--messages ",       "--seed 4294967296 ", "--inbound -1 "};
  for (const char* bad : kBad) {
    // The empty case runs without a directory, so its absence is the error; the other cases get a
    // usable one.
    const Output out = RunTool(std::string(bad) + (std::string(bad).empty() ? "" : dir.path()));
    EXPECT_EQ(out.status, 2) << bad;
    EXPECT_NE(out.text.find("tessel-mkbase: "), std::string::npos) << bad;
  }
  // All refused runs share this directory, so one check shows that none of them wrote a header
  // file.
  EXPECT_FALSE(std::filesystem::exists(dir.File("MSGHDR.BBS")));
}

TEST(MkbaseToolTest, EverySeedOf32BitsIsTaken) {
  testing::TempDir dir;
  const Output out = RunTool("--seed 4294967295 --messages 3 " + dir.path());
  EXPECT_EQ(out.status, 0) << out.text;
  EXPECT_TRUE(std::filesystem::exists(dir.File("MSGHDR.BBS")));
}

TEST(MkbaseToolTest, WritesTheBaseWithTheGivenOptions) {
  testing::TempDir dir;
  const Output out = RunTool(
      "--messages 77 --folders 5 --address 1:234/56.7 --user 'Jo Doe' "
      "--summary " +
      dir.path() + "/new");
  ASSERT_EQ(out.status, 0) << out.text;
  EXPECT_NE(out.text.find("messages 77\n"), std::string::npos) << out.text;
  const BaseRecordCounts counts = CountBaseRecords(RealFileSystem(), dir.File("new"));
  EXPECT_EQ(counts.headers, 77u);
  EXPECT_TRUE(counts.agree());
  const auto ini = testing::FileBytes(dir.File("new/tessel.ini"));
  const std::string text(ini.begin(), ini.end());
  // The address 1:234/56.7 is split over four adjacent CRLF lines, with each number right-aligned
  // to three columns.
  EXPECT_NE(text.find("zone   =   1\r\nnet    = 234\r\nnode   =  56\r\npoint  =   7"),
            std::string::npos);
  EXPECT_NE(text.find("user   = Jo Doe\r\n"), std::string::npos);
  EXPECT_NE(text.find("  5 = "), std::string::npos);
  // Folder numbers are padded to three columns too; five folders must give an entry 5 but no entry
  // 6.
  EXPECT_EQ(text.find("  6 = "), std::string::npos);
}

// Without a logfile line -log would write nothing at all on a new base.
TEST(MkbaseToolTest, TheIniNamesALogFileUnlessToldNot) {
  testing::TempDir dir;
  ASSERT_EQ(RunTool("--messages 30 " + dir.path() + "/a").status, 0);
  ASSERT_EQ(RunTool("--messages 30 --no-log " + dir.path() + "/b").status, 0);
  const auto with = testing::FileBytes(dir.File("a/tessel.ini"));
  const auto without = testing::FileBytes(dir.File("b/tessel.ini"));
  const std::string a(with.begin(), with.end());
  const std::string b(without.begin(), without.end());
  EXPECT_NE(
      a.find("QuickBBS = " + dir.File("a") + "\r\nlogfile  = " + dir.File("a/tessel.log") + "\r\n"),
      std::string::npos)
      << a;
  EXPECT_EQ(b.find("logfile"), std::string::npos);
}

TEST(BaseFilesTest, RecordCountsAgreeOrNot) {
  testing::TempDir dir;
  testing::WriteHeaders(dir.path(), {testing::Header(1, 1), testing::Header(2, 1)});
  testing::WriteIndex(dir.path(), {{1, 1}, {2, 1}});
  // Two records of 36 bytes plus 5 stray bytes: the incomplete tail is not counted, so this file
  // still agrees with two headers.
  testing::WriteBytes(dir.File("MSGTOIDX.BBS"), std::vector<std::uint8_t>(72 + 5));
  EXPECT_TRUE(CountBaseRecords(RealFileSystem(), dir.path()).agree());
  // Rewriting only the index leaves counts of 2 headers, 1 index entry and 2 names.
  testing::WriteIndex(dir.path(), {{1, 1}});
  const BaseRecordCounts c = CountBaseRecords(RealFileSystem(), dir.path());
  EXPECT_FALSE(c.agree());
  EXPECT_EQ(c.index, 1u);
  EXPECT_EQ(c.to_index, 2u);
}

}  // namespace
}  // namespace tessel
