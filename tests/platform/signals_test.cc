/*
 * Raises real signals in the test process, or in a forked child for crashes, and checks what the
 * installed handlers make of them. A break signal makes wake_fd readable so that a polling loop
 * hears of it, and TakePending then collects what came; the break request itself stays set.
 * Handlers belong to the whole process, so an installation has to end, by destroying its handle,
 * before the next one. The last two tests use the list of temporary files that a crash or the end
 * of the run removes.
 */
#include "platform/signals.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace tessel {
namespace {

// A descriptor for the crash restore to write to; no terminal is needed
// for the flags.
class SignalsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  int fds_[2] = {-1, -1};
};

// With a zero timeout poll returns at once, so a missing wake-up gives false instead of a hang.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

TEST_F(SignalsTest, BreakSignalsWakeAndRequestBreak) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
                  SIGPROF, SIGPWR, SIGSTKFLT, SIGIO, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX}) {
    // Installed anew in each round because a break request stays set. The old handle is destroyed
    // at the end of the round, or Install would fail here.
    auto signals = TerminalSignals::Install(fds_[1]);
    ASSERT_TRUE(signals.ok()) << signals.message();
    EXPECT_FALSE((*signals)->BreakRequested());
    // raise returns after the handler has run in this thread, so the checks below need no waiting.
    raise(sig);
    EXPECT_TRUE(Readable((*signals)->wake_fd())) << sig;
    TerminalSignals::Pending pending = (*signals)->TakePending();
    EXPECT_TRUE(pending.break_requested) << sig;
    EXPECT_FALSE(pending.resized) << sig;
    // TakePending also empties the descriptor; left readable, it would wake the next poll at once.
    EXPECT_FALSE(Readable((*signals)->wake_fd())) << sig;
    EXPECT_TRUE((*signals)->BreakRequested()) << sig;  // it stays
  }
}

TEST_F(SignalsTest, ResizeIsReportedOnce) {
  auto signals = TerminalSignals::Install(fds_[1]);
  ASSERT_TRUE(signals.ok());
  raise(SIGWINCH);
  EXPECT_TRUE((*signals)->TakePending().resized);
  EXPECT_FALSE((*signals)->TakePending().resized);
  EXPECT_FALSE((*signals)->BreakRequested());
}

// Ctrl-C and Ctrl-\ typed while a child program has the terminal belong to
// the child; a SIGTERM still ends the run.
TEST_F(SignalsTest, InterruptKeysOfAChildDoNotCount) {
  auto signals = TerminalSignals::Install(fds_[1]);
  ASSERT_TRUE(signals.ok());
  (*signals)->SetSuspended(true);
  raise(SIGINT);
  raise(SIGQUIT);
  EXPECT_FALSE((*signals)->BreakRequested());
  raise(SIGTERM);
  EXPECT_TRUE((*signals)->BreakRequested());
}

TEST_F(SignalsTest, OnlyOneAtATimeAndPreviousHandlersComeBack) {
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  {
    auto first = TerminalSignals::Install(fds_[1]);
    ASSERT_TRUE(first.ok());
    auto second = TerminalSignals::Install(fds_[1]);
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(second.message(), "terminal signal handlers are already installed");
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  auto again = TerminalSignals::Install(fds_[1]);
  EXPECT_TRUE(again.ok());
}

TEST_F(SignalsTest, WriteSignalsAreIgnoredWhileInstalledOnly) {
  {
    auto signals = TerminalSignals::Install(fds_[1]);
    ASSERT_TRUE(signals.ok());
    raise(SIGXFSZ);  // would end the test program otherwise
    raise(SIGPIPE);
    EXPECT_FALSE((*signals)->BreakRequested());
    struct sigaction now {};
    sigaction(SIGXFSZ, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
  }
  struct sigaction after {};
  sigaction(SIGXFSZ, nullptr, &after);
  // Holds when the test program itself was started with the default action for SIGXFSZ, since the
  // earlier action is put back.
  EXPECT_EQ(after.sa_handler, SIG_DFL);
}

// The crash path in a child process of its own: the terminal's descriptor
// gets the reset bytes, the listed temporary files are removed, and the
// process ends with status 0.
TEST_F(SignalsTest, ACrashRemovesTheTemporaryFilesAndExitsWithZero) {
  char pattern[] = "/tmp/tessel-signal-XXXXXX";
  const int temp_fd = mkstemp(pattern);
  ASSERT_GE(temp_fd, 0);
  close(temp_fd);
  const std::string temp = pattern;
  for (int sig : {SIGSEGV, SIGTRAP, SIGSYS, SIGABRT}) {
    ASSERT_EQ(access(temp.c_str(), F_OK), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      // The child inherits the pipe, so the reset bytes written there reach fds_[0] in the parent,
      // whose own handlers stay untouched.
      auto signals = TerminalSignals::Install(fds_[1]);
      (*signals)->SetResetSequence("reset");
      ListTemporaryFile(temp);
      raise(sig);
      // _exit skips the exit handlers copied from the parent, and 3 differs from the 0 that a
      // handled crash gives.
      _exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sig;
    EXPECT_NE(access(temp.c_str(), F_OK), 0) << sig;
    char reset[8] = {};
    EXPECT_EQ(read(fds_[0], reset, 5), 5);
    EXPECT_STREQ(reset, "reset");
    // Puts the file back for the next signal, whose round starts by requiring it.
    const int again = open(temp.c_str(), O_CREAT | O_WRONLY, 0600);
    close(again);
  }
  unlink(temp.c_str());
}

TEST(TemporaryFilesTest, ListedUntilRemovedThroughTheFileSystem) {
  char pattern[] = "/tmp/tessel-temp-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  auto made = CreateTempFile(RealFileSystem(), dir, ".$$$");
  ASSERT_TRUE(made.ok()) << made.message();
  auto kept = CreateTempFile(RealFileSystem(), dir, ".SWP");
  ASSERT_TRUE(kept.ok());
  auto listed = ListedTemporaryFiles();
  EXPECT_NE(std::find(listed.begin(), listed.end(), made->path), listed.end());
  // Removing through the file system also takes the path off the list, which leaves the second
  // file for RemoveTemporaryFiles to delete.
  ASSERT_TRUE(RealFileSystem().Remove(made->path).ok());
  listed = ListedTemporaryFiles();
  EXPECT_EQ(std::find(listed.begin(), listed.end(), made->path), listed.end());
  // What the run did not remove goes at its end.
  RemoveTemporaryFiles();
  EXPECT_FALSE(RealFileSystem().Exists(kept->path));
  EXPECT_TRUE(ListedTemporaryFiles().empty());
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace tessel
