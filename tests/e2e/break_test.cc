// Breaking off a run: Ctrl-\ and the signals INT, TERM and HUP end the
// program through the fatal-error path with the terminal restored; a
// terminal that hangs up ends it too; Ctrl-C is an ordinary key.
#include <signal.h>

#include <chrono>
#include <ostream>
#include <string>

#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

struct BreakCase {
  const char* name;
  int signal;  // 0: type Ctrl-\ instead
};
void PrintTo(const BreakCase& c, std::ostream* os) {
  *os << c.name;
}

class BreakTest : public E2eTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakTest, EndsWithControlBreakMessageAndRestoresTheTerminal) {
  auto shell = StartOnBase();
  if (GetParam().signal == 0) {
    shell->SendText("\x1c");
  } else {
    int pid = ChildNamed(shell->PanePid(), "tessel");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, GetParam().signal), 0);
  }
  ASSERT_TRUE(shell->WaitFor("Control-Break was pressed")) << shell->Dump();
  ExpectShellRestored(*shell);
}

INSTANTIATE_TEST_SUITE_P(Ways, BreakTest,
                         ::testing::Values(BreakCase{"CtrlBackslash", 0},
                                           BreakCase{"SigInt", SIGINT},
                                           BreakCase{"SigTerm", SIGTERM},
                                           BreakCase{"SigHup", SIGHUP}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

class HangUpTest : public E2eTest {};

TEST_F(HangUpTest, ClosedTerminalEndsTheRunAndLeavesTheBaseAlone) {
  MakeBase();
  const auto files_before = DirectorySnapshot(base_dir());
  auto shell = StartOnBase();
  int pid = ChildNamed(shell->PanePid(), "tessel");
  ASSERT_GT(pid, 0);
  shell->KillPane();
  EXPECT_TRUE(WaitProcessEnded(pid, std::chrono::seconds(15)))
      << "tessel still runs after its terminal hung up";
  EXPECT_EQ(DirectorySnapshot(base_dir()), files_before) << "the base was changed";
}

class CtrlCTest : public E2eTest {};

TEST_F(CtrlCTest, CtrlCIsAnOrdinaryKey) {
  auto shell = StartOnBase();
  const int first = BaseHeaders().at(0).msgnum;
  shell->SendKeys("C-c");
  // Still running and still reading keys: the next key works.
  shell->SendKeys("C-b");
  char hex[8];
  std::snprintf(hex, sizeof hex, " %04X", first);
  EXPECT_TRUE(WaitForCells(*shell, 2, 1, hex)) << shell->Dump();
  shell->SendKeys("C-b");
  char decimal[8];
  std::snprintf(decimal, sizeof decimal, "%5d", first);
  EXPECT_TRUE(WaitForCells(*shell, 2, 1, decimal)) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

}  // namespace
}  // namespace tessel::e2e
