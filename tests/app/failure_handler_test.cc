// Failures that reach the main routine end the run through the fatal-error
// path with their text, and the run still ends with exit status 0.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log.h"
#include "tests/support/program_harness.h"

namespace tessel::testing {
namespace {

struct FailureCase {
  const char* name;
  std::function<void()> fail;
  std::string text;
};

TEST(FailureHandler, EachFailureEndsWithItsText) {
  const std::vector<FailureCase> cases = {
      {"heap exhausted", [] { throw std::bad_alloc(); }, "No more heap memory available"},
      {"value out of range", [] { throw std::out_of_range("x"); }, "Range check error"},
      {"length out of range", [] { throw std::length_error("x"); }, "Range check error"},
      {"range error", [] { throw std::range_error("x"); }, "Range check error"},
      {"overflow", [] { throw std::overflow_error("x"); }, "Floating point overflow"},
      {"underflow", [] { throw std::underflow_error("x"); }, "Floating point underflow"},
      {"any other", [] { throw std::runtime_error("x"); }, "A run-time error occurred: 1"},
      {"not even an exception", [] { throw 42; }, "A run-time error occurred: 1"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    HarnessOptions options;
    options.write_base = false;  // the help screen needs no configuration
    ProgramHarness h(options);
    h.input().Then(c.fail);  // fails while the help screen waits for a key
    EXPECT_EQ(h.Run({"-?"}), 0);
    EXPECT_EQ(h.MessageLine(), c.text);
    // The message stands on the desktop, the help box is gone.
    EXPECT_EQ(h.Row(1).substr(0, 15), " Tessel [2.25] ");
    EXPECT_EQ(h.display().Text(6, 6, 20), std::string(20, '\xB0'));
    EXPECT_GE(h.clock().MonotonicMs(), 5000u);
  }
}

TEST(FailureHandler, AfterTheLogHeaderTheFailureIsLogged) {
  ProgramHarness h;
  std::string ini = h.ReadText(h.ini_path());
  ini.insert(ini.find("[folders]"), "logfile  = " + h.Path("fd.log") + "\r\n");
  h.WriteText(h.ini_path(), ini);
  // The first wait of the main loop fails.
  h.input().Then([] { throw std::bad_alloc(); });
  EXPECT_EQ(h.Run({"-log"}), 0);
  EXPECT_EQ(h.MessageLine(), "No more heap memory available");
  const std::string log = h.ReadText("fd.log");
  const std::size_t fatal = log.find("! 10:00:00  Fatal error: No more heap memory available\r\n");
  EXPECT_NE(fatal, std::string::npos) << log;
  EXPECT_NE(log.find("+ 10:00:05  Finished after ", fatal), std::string::npos) << log;
  EXPECT_FALSE(h.ctx().header_file && h.ctx().header_file->is_open());
}

}  // namespace
}  // namespace tessel::testing
