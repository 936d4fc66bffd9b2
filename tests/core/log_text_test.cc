/*
 * Checks the texts the log is made of, along with the tick arithmetic for elapsed time and the
 * rule for when sound is allowed. No clock or log file is involved: times come from a helper with
 * a fixed date, or as plain ticks and minutes, so the results do not depend on when the tests run.
 * Larger sets of cases are tables whose loops use SCOPED_TRACE, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"

namespace tessel {
namespace {

// The weekday is set by hand, 0 for Sunday, and is not derived from the date. A test that changes
// the date must set it as well.
LocalDateTime At(int hour, int minute, int second) {
  LocalDateTime t;
  t.year = 2026;
  t.month = 12;
  t.day = 20;
  t.weekday = 0;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// The stamp goes in after the first two characters, the mark and its space, and two spaces follow
// it. The hour is padded with a blank, not a zero. A text shorter than two characters is kept
// whole in front of the stamp.
TEST(LogLineText, TimeStampGoesBehindTheMark) {
  struct Case {
    const char* text;
    LocalDateTime now;
    char separator;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"+ Finished after 5 seconds.", At(9, 5, 7), ':', "+  9:05:07  Finished after 5 seconds."},
      {"- Moved 3 messages", At(23, 59, 59), ':', "- 23:59:59  Moved 3 messages"},
      {"! x", At(0, 0, 0), '.', "!  0.00.00  x"},
      {"x", At(10, 1, 2), ':', "x10:01:02  "},  // one character: stamp behind it
      {"", At(10, 1, 2), ':', "10:01:02  "},
      {"? ", At(12, 0, 0), ':', "? 12:00:00  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LogLineText(c.text, c.now, c.separator), c.expected);
  }
}

TEST(LogLineText, ControlCharactersCannotForgeLines) {
  EXPECT_EQ(LogLineText("* Sending message to A\r\n- Forged\x1b[2J", At(9, 0, 0), ':'),
            "*  9:00:00  Sending message to A?"
            "?- Forged?[2J");
  // 0x7F counts as a control character too, but 0xE9 passes unchanged, so bytes above ASCII
  // survive.
  EXPECT_EQ(LogLineText("* a\x7f\tb\xe9", At(9, 0, 0), ':'), "*  9:00:00  a??b\xe9");
}

TEST(LogHeaderText, TwoDigitYearAndTitle) {
  LocalDateTime t = At(10, 0, 0);
  EXPECT_EQ(LogHeaderText(t), "----------  Sun 20 Dec 26, Tessel [2.25]");
  t.year = 2005;
  t.month = 3;
  t.day = 1;
  t.weekday = 2;
  EXPECT_EQ(LogHeaderText(t), "----------  Tue 01 Mar 05, Tessel [2.25]");
  t.year = 1999;
  t.month = 1;
  t.weekday = 5;
  EXPECT_EQ(LogHeaderText(t), "----------  Fri 01 Jan 99, Tessel [2.25]");
}

// Fractions are cut off, not rounded, and 0 takes the singular. A unit changes only once its limit
// is passed: 60 seconds and 60 minutes stay as they are, while 3725.3 is 3600 + 120 + 5 and gives
// hours, minutes and seconds.
TEST(DurationText, TableOfDurations) {
  struct Case {
    double seconds;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {59.5, "59 seconds"},
      {1.0, "1 second"},
      {0.4, "0 second"},
      {60.0, "60 seconds"},
      {61.0, "1 minute and 1 second"},
      {120.9, "2 minutes and 0 second"},
      {3600.0, "60 minutes and 0 second"},
      {3725.3, "1 hour, 2 minutes and 5 seconds"},
      {7261.0, "2 hours, 1 minute and 1 second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(DurationText(c.seconds), c.expected);
  }
}

// At 18.2 ticks a second, 182 ticks are 10 seconds, and the one added second makes 11. The counter
// wraps at 1573040, so 91 ticks before and 91 after give the same 11.
TEST(ElapsedSeconds, CountsTicksAndOneSecond) {
  EXPECT_DOUBLE_EQ(ElapsedSeconds(1000, 1000), 1.0);
  EXPECT_DOUBLE_EQ(ElapsedSeconds(0, 182), 11.0);
  // Midnight passed: the end lies below the start.
  EXPECT_DOUBLE_EQ(ElapsedSeconds(1573040 - 91, 91), 11.0);
  EXPECT_GT(ElapsedSeconds(1500000, 10), 0.0);
}

// Times are minutes after midnight, so 450 is 7:30 and 1320 is 22:00, and both ends belong to the
// window. A start above the end runs across midnight, and 0 to 0 means the whole day rather than a
// single minute. Quiet overrides any of these.
TEST(SoundAllowedAt, WindowAndQuiet) {
  struct Case {
    AudioWindow window;
    bool quiet;
    int now;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {{450, 1320}, false, 450, true},
      {{450, 1320}, false, 1320, true},
      {{450, 1320}, false, 1321, false},  // 22:01
      {{450, 1320}, false, 449, false},
      {{450, 1320}, true, 600, false},
      {{0, 0}, false, 0, true},
      {{0, 0}, false, 1439, true},
      {{0, 0}, true, 600, false},
      {{0, 1439}, false, 1439, true},
      // Crossing midnight: 22:00 .. 06:00.
      {{1320, 360}, false, 1400, true},
      {{1320, 360}, false, 0, true},
      {{1320, 360}, false, 360, true},
      {{1320, 360}, false, 361, false},
      {{1320, 360}, false, 1319, false},
      {{1320, 360}, true, 1400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window.start) + ".." + std::to_string(c.window.end) + " at " +
                 std::to_string(c.now));
    EXPECT_EQ(SoundAllowedAt(c.window, c.quiet, c.now), c.allowed);
  }
}

}  // namespace
}  // namespace tessel
