// The printer's pipe into a real print command: the bytes arrive whole, a
// failing, missing or stuck command comes back as an error with its words,
// and nothing makes the program wait for ever or die of SIGPIPE.
#include "platform/print_pipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/system.h"
#include "tests/support/file_contents.h"

namespace tessel {
namespace {

// At 300 ms this lies far below the 30 seconds the stuck commands sleep, so the limit ends the
// wait and not the command.
constexpr int kShortStallMs = 300;

// The span borrows the string's bytes. A temporary such as data.substr(1000) lives to the end of
// its full expression, long enough for Write, but a span stored longer would dangle.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class PrintPipeTest : public ::testing::Test {
 protected:
  PrintPipeTest() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("tessel-pipe-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  ~PrintPipeTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const { return testing::FileText(path(name)); }

  std::filesystem::path dir_;
};

TEST(CommandProgramTest, FirstWordBehindAssignments) {
  struct Case {
    const char* command;
    const char* program;
  };
  // Only leading NAME=value words are skipped: a=b behind the path is an argument, and
  // ./dir=x/spool is the program itself because ./dir cannot name a variable. With no word left,
  // as for A=1, the result is empty.
  for (const Case& c : {Case{"lp", "lp"}, Case{"  lp -d office", "lp"},
                        Case{"LANG=C PRINTER=x lpr -P y", "lpr"},
                        Case{"/usr/local/bin/spool a=b", "/usr/local/bin/spool"},
                        Case{"./dir=x/spool", "./dir=x/spool"}, Case{"", ""}, Case{"A=1", ""}}) {
    EXPECT_EQ(CommandProgram(c.command), c.program) << c.command;
  }
}

TEST_F(PrintPipeTest, BytesReachTheCommandWhole) {
  std::string data;
  // As 7 is odd, i * 7 passes through all 256 byte values, zero included. The 262144 bytes exceed
  // a pipe's usual 64 KiB, so cat must read while the test writes.
  for (int i = 0; i < 256 * 1024; ++i)
    data.push_back(static_cast<char>(i * 7));
  auto pipe = StartPrintCommand("cat > " + path("out"), RealSystem(), kPrintStallMs);
  ASSERT_TRUE(pipe.ok()) << pipe.message();
  ASSERT_TRUE((*pipe)->Write(Bytes(data.substr(0, 1000))).ok());
  ASSERT_TRUE((*pipe)->Write(Bytes(data.substr(1000))).ok());
  EXPECT_TRUE((*pipe)->Close().ok());
  EXPECT_EQ(Read("out"), data);
}

TEST_F(PrintPipeTest, MissingProgramIsNotStarted) {
  EXPECT_FALSE(PrintCommandAvailable("tessel-no-such-spooler -d x", RealSystem()));
  EXPECT_TRUE(PrintCommandAvailable("LANG=C cat", RealSystem()));
  auto pipe = StartPrintCommand("tessel-no-such-spooler -d x", RealSystem(), kPrintStallMs);
  ASSERT_FALSE(pipe.ok());
  EXPECT_EQ(pipe.message(), "tessel-no-such-spooler: not found");
}

TEST_F(PrintPipeTest, FailingCommandGivesItsLastWords) {
  // cat drains the input first, so Write succeeds and the failure appears at Close. Of the two
  // echoed lines, the one sent to stderr is expected as the message.
  auto pipe = StartPrintCommand("cat > /dev/null; echo 'request id is 7' ; "
                                "echo 'lp: Error - no default destination available.' >&2; exit 1",
                                RealSystem(), kPrintStallMs);
  ASSERT_TRUE(pipe.ok());
  ASSERT_TRUE((*pipe)->Write(Bytes("page\f")).ok());
  const Status closed = (*pipe)->Close();
  EXPECT_EQ(closed.message(), "lp: Error - no default destination available.");

  auto silent = StartPrintCommand("cat > /dev/null; exit 3", RealSystem(), kPrintStallMs);
  ASSERT_TRUE(silent.ok());
  // Without any words from the command, the message is made from its first program and the shell's
  // exit status.
  EXPECT_EQ((*silent)->Close().message(), "cat ended with status 3");
}

TEST_F(PrintPipeTest, CommandThatEndsWithoutReadingIsAWriteError) {
  auto pipe = StartPrintCommand("echo 'spooler down' >&2; exit 2", RealSystem(), kPrintStallMs);
  ASSERT_TRUE(pipe.ok());
  const std::string big(1 << 20, 'x');
  Status written;
  // Bytes can enter the pipe before the shell has gone, so writing repeats, up to 8 MiB, until an
  // error shows.
  for (int i = 0; i < 8 && written.ok(); ++i)
    written = (*pipe)->Write(Bytes(big));
  EXPECT_EQ(written.message(), "spooler down");
  EXPECT_EQ((*pipe)->Close().message(), "spooler down");
}

TEST_F(PrintPipeTest, StuckCommandIsGivenUpNotWaitedFor) {
  const auto start = std::chrono::steady_clock::now();
  auto reader = StartPrintCommand("sleep 30", RealSystem(), kShortStallMs);
  ASSERT_TRUE(reader.ok());
  const std::string big(1 << 20, 'x');
  // sleep reads nothing and 1 MiB does not fit a pipe of the usual size, so Write stalls until the
  // limit. Close then repeats the error.
  Status written = (*reader)->Write(Bytes(big));
  EXPECT_EQ(written.message(), "sleep does not take the output");
  EXPECT_EQ((*reader)->Close().message(), "sleep does not take the output");

  // A command that has waited its time at the writes is not waited for a
  // second time at the close.
  constexpr int kLongStallMs = 3000;
  auto slow = StartPrintCommand("sleep 30", RealSystem(), kLongStallMs);
  ASSERT_TRUE(slow.ok());
  EXPECT_FALSE((*slow)->Write(Bytes(big)).ok());
  const auto closing = std::chrono::steady_clock::now();
  EXPECT_EQ((*slow)->Close().message(), "sleep does not take the output");
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::milliseconds(kLongStallMs));

  auto finisher = StartPrintCommand("cat > /dev/null; sleep 30", RealSystem(), kShortStallMs);
  ASSERT_TRUE(finisher.ok());
  EXPECT_TRUE((*finisher)->Write(Bytes("x")).ok());
  EXPECT_EQ((*finisher)->Close().message(), "cat did not finish");
  // The three stall limits add up to 300 + 3000 + 300 = 3600 ms, which leaves room below ten
  // seconds, while one full sleep would break the bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace tessel
