#include "platform/signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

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

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

TEST_F(SignalsTest, BreakSignalsWakeAndRequestBreak) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    auto signals = TerminalSignals::Install(fds_[1]);
    ASSERT_TRUE(signals.ok()) << signals.message();
    EXPECT_FALSE((*signals)->BreakRequested());
    raise(sig);
    EXPECT_TRUE(Readable((*signals)->wake_fd())) << sig;
    TerminalSignals::Pending pending = (*signals)->TakePending();
    EXPECT_TRUE(pending.break_requested) << sig;
    EXPECT_FALSE(pending.resized) << sig;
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

}  // namespace
}  // namespace tessel
