// Writing a base under pressure from outside, through the real programs: a
// kill -9 in the middle of the index rebuild, a file-size limit, another
// program holding the base's write lock, two instances on one base, and
// every signal that would end the process.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>

#include "msgbase/write_session.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/peer_lock.h"

namespace tessel::e2e {
namespace {

// tessel-check on the base: its exit status and what it printed.
struct CheckRun {
  int status = -1;
  std::string text;
};
CheckRun RunCheck(const std::string& args) {
  CheckRun out;
  const std::string command = QuoteForShell(BuiltProgram("tools/check/tessel-check")) + " " + args +
                              " 2>&1; echo \"status=$?\"";
  out.text = RunCapture(command);
  const std::size_t at = out.text.rfind("status=");
  if (at != std::string::npos) {
    out.status = std::stoi(out.text.substr(at + 7));
    out.text.erase(at);
  }
  return out;
}

class SafeWritesTest : public E2eTest {
 protected:
  // The rebuild's success line for the sample base.
  std::string RebuildDone(int messages = kMessages) const {
    return std::to_string(messages) + " index records have been created successfully.";
  }
  std::string TesselCommand() const { return TesselLine("TESSEL_INI=" + QuoteForShell(ini())); }
  // Keys typed before the loop's first turn are flushed: the first key
  // goes once the loop waits.
  static void FirstKey(TmuxSession& pane, const std::string& key) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pane.SendKeys(key);
  }
  // Acknowledges the rebuild's message and leaves once the list is back
  // (keys typed earlier are flushed by the main loop).
  void AcknowledgeAndLeave(TmuxSession& pane) {
    pane.SendKeys("Space");
    EXPECT_TRUE(WaitForCells(pane, 25, 72, "F10 Menu", std::chrono::seconds(15))) << pane.Dump();
    pane.SendKeys("M-x");
  }
};

// kill -9 while Alt-G writes: the next start opens the base, and the
// program's own rebuild leaves it clean.
TEST_F(SafeWritesTest, AKillDuringTheRebuildLeavesABaseThatOpensAndMends) {
  constexpr int kBig = 32767;
  MakeBase(kBig);
  {
    auto shell = StartShell(80, 25);
    Run(*shell, TesselCommand());
    ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
    const int pid = ChildNamed(shell->PanePid(), "tessel");
    ASSERT_GT(pid, 0);
    // Keys typed before the first turn are flushed: let the loop settle.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    shell->SendKeys("M-g");
    // The rebuild of 32767 headers takes some tens of milliseconds; the
    // kill lands somewhere in it (the fake file system of the unit tests
    // stops it at every single step).
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(WaitProcessEnded(pid, std::chrono::seconds(10)));
  }
  const CheckRun after_kill = RunCheck(QuoteForShell(base_dir()));
  EXPECT_NE(after_kill.status, 2) << after_kill.text;

  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  Run(*shell, TesselCommand());
  ASSERT_TRUE(shell->WaitFor("F10 Menu", std::chrono::seconds(30))) << shell->Dump();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  shell->SendKeys("M-g");
  ASSERT_TRUE(shell->WaitFor(RebuildDone(kBig), std::chrono::seconds(30))) << shell->Dump();
  AcknowledgeAndLeave(*shell);
  ExpectShellRestored(*shell);
  const CheckRun mended = RunCheck(QuoteForShell(base_dir()));
  EXPECT_EQ(mended.status, 0) << mended.text;
}

// Under `ulimit -f` the rebuild cannot write MSGTOIDX.BBS: it says so, the
// program goes on, and all three index files stay as they were.
TEST_F(SafeWritesTest, AFileSizeLimitKeepsTheOldIndexFiles) {
  MakeBase();  // MSGTOIDX.BBS: 300 x 36 = 10800 bytes, over 8 KB
  const auto before = DirectorySnapshot(base_dir());
  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  Run(*shell, "(ulimit -f 8; " + TesselCommand() + ")");
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  FirstKey(*shell, "M-g");
  EXPECT_TRUE(shell->WaitFor("Unable to write to file " + base_dir() + "/MSGTOIDX.BBS"))
      << shell->Dump();
  ASSERT_TRUE(WaitForCells(*shell, 25, 72, "F10 Menu", std::chrono::seconds(15))) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
  EXPECT_EQ(DirectorySnapshot(base_dir()), before) << "the base was changed";
}

// Another Hudson program writes the base (it holds byte 407 of
// MSGINFO.BBS): the rebuild waits, then reports it and writes nothing.
TEST_F(SafeWritesTest, APeerHoldingTheBaseLockIsReported) {
  MakeBase();
  const auto before = DirectorySnapshot(base_dir());
  const int fd = open((base_dir() + "/MSGINFO.BBS").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock = testing::PeerLockRegion();
  ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);

  auto shell = StartOnBase();
  FirstKey(*shell, "M-g");
  EXPECT_TRUE(shell->WaitFor(std::string(kBaseLockedText))) << shell->Dump();
  ASSERT_TRUE(WaitForCells(*shell, 25, 72, "F10 Menu", std::chrono::seconds(15))) << shell->Dump();
  EXPECT_EQ(DirectorySnapshot(base_dir()), before) << "the base was changed";

  // Once the peer is done, the same key works.
  close(fd);
  shell->SendKeys("M-g");
  EXPECT_TRUE(shell->WaitFor(RebuildDone())) << shell->Dump();
  AcknowledgeAndLeave(*shell);
  ExpectShellRestored(*shell);
}

// Two instances on one base, both read-write: each one's rebuild waits for
// the other's lock instead of failing, and the base stays clean.
TEST_F(SafeWritesTest, TwoInstancesWriteOneAfterTheOther) {
  MakeBase();
  auto first = StartOnBase();
  auto second = StartShell(80, 25);
  NoteTerminalSettings(*second);
  Run(*second, TesselCommand());
  ASSERT_TRUE(second->WaitFor("F10 Menu")) << second->Dump();
  EXPECT_FALSE(second->WaitFor("read only", std::chrono::milliseconds(500))) << second->Dump();
  FirstKey(*first, "M-g");
  second->SendKeys("M-g");
  EXPECT_TRUE(first->WaitFor(RebuildDone())) << first->Dump();
  EXPECT_TRUE(second->WaitFor(RebuildDone())) << second->Dump();
  for (TmuxSession* pane : {first.get(), second.get()}) {
    AcknowledgeAndLeave(*pane);
  }
  ExpectShellRestored(*second);
  EXPECT_TRUE(first->WaitFor("rc=0")) << first->Dump();
  const CheckRun check = RunCheck(QuoteForShell(base_dir()));
  EXPECT_EQ(check.status, 0) << check.text;
}

enum class Ending { kBreak, kCrash, kIgnored };
struct SignalCase {
  const char* name;
  int signal;
  Ending ending;
};
void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class SignalEndTest : public E2eTest, public ::testing::WithParamInterface<SignalCase> {};

// Every signal whose default action ends the process hands the terminal
// back; the ones from outside end the run through its fatal-error path.
// XFSZ and PIPE are ignored.
TEST_P(SignalEndTest, RestoresTheTerminal) {
  auto shell = StartOnBase();
  const int pid = ChildNamed(shell->PanePid(), "tessel");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, GetParam().signal), 0);
  switch (GetParam().ending) {
    case Ending::kBreak:
      ASSERT_TRUE(shell->WaitFor("Control-Break was pressed")) << shell->Dump();
      break;
    case Ending::kCrash:
      break;
    case Ending::kIgnored:
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ASSERT_FALSE(WaitProcessEnded(pid, std::chrono::milliseconds(300)));
      shell->SendKeys("M-x");
      break;
  }
  ExpectShellRestored(*shell);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEndTest,
                         ::testing::Values(SignalCase{"Alrm", SIGALRM, Ending::kBreak},
                                           SignalCase{"Usr1", SIGUSR1, Ending::kBreak},
                                           SignalCase{"Usr2", SIGUSR2, Ending::kBreak},
                                           SignalCase{"Xcpu", SIGXCPU, Ending::kBreak},
                                           SignalCase{"Vtalrm", SIGVTALRM, Ending::kBreak},
                                           SignalCase{"Prof", SIGPROF, Ending::kBreak},
                                           SignalCase{"Pwr", SIGPWR, Ending::kBreak},
                                           SignalCase{"Rtmin", SIGRTMIN, Ending::kBreak},
                                           SignalCase{"Quit", SIGQUIT, Ending::kBreak},
                                           SignalCase{"Segv", SIGSEGV, Ending::kCrash},
                                           SignalCase{"Trap", SIGTRAP, Ending::kCrash},
                                           SignalCase{"Sys", SIGSYS, Ending::kCrash},
                                           SignalCase{"Xfsz", SIGXFSZ, Ending::kIgnored},
                                           SignalCase{"Pipe", SIGPIPE, Ending::kIgnored}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tessel::e2e
