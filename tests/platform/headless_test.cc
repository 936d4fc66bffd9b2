/*
 * Drives a scripted keyboard on a clock that moves only when told to, so waits and delays are
 * tested without real time passing. A script is queued first, each wait then releases keys or
 * advances the clock, and the key is taken last.
 */
#include "platform/headless.h"

#include <gtest/gtest.h>

namespace tessel {
namespace {

TEST(ScriptedInput, KeysAreTypedOnlyWhenTheProgramWaits) {
  VirtualClock clock;
  ScriptedInput input(clock);
  input.Key('y').Key(key::kDown);
  input.Flush();  // the flush before a prompt must not eat a scripted key
  EXPECT_FALSE(input.KeyWaiting());
  ASSERT_TRUE(input.Wait(-1));
  EXPECT_EQ(input.TakeKey(), (BiosKey{'y', 0}));
  ASSERT_TRUE(input.Wait(-1));
  EXPECT_EQ(input.TakeKey(), (BiosKey{0, scan::kDown}));
  // An endless wait on a finished script throws instead of hanging the test.
  EXPECT_THROW(input.Wait(-1), ScriptExhausted);
}

TEST(ScriptedInput, TimedWaitsPassOnTheVirtualClock) {
  VirtualClock clock;
  ScriptedInput input(clock);
  input.DelayMs(1200).Key(key::kEsc);
  EXPECT_FALSE(input.Wait(500));
  EXPECT_FALSE(input.Wait(500));
  EXPECT_EQ(clock.MonotonicMs(), 1000u);
  // The 1200 ms delay has 200 ms left after two waits of 500, so this wait ends at 1200, not 1500.
  EXPECT_TRUE(input.Wait(500));
  EXPECT_EQ(clock.MonotonicMs(), 1200u);
  EXPECT_EQ(input.TakeKey(), (BiosKey{27, 0}));
  // With a time limit, a finished script just times out: 1200 + 500 = 1700.
  EXPECT_FALSE(input.Wait(500));
  EXPECT_EQ(clock.MonotonicMs(), 1700u);
}

TEST(ScriptedInput, BurstAndTypeahead) {
  VirtualClock clock;
  ScriptedInput input(clock);
  input.Burst({key::kDown, key::kDown}).Typeahead(key::kEsc);
  // One wait releases both keys of the burst.
  ASSERT_TRUE(input.Wait(-1));
  EXPECT_TRUE(input.TakeKey().has_value());
  EXPECT_TRUE(input.KeyWaiting());
  EXPECT_TRUE(input.TakeKey().has_value());
  EXPECT_TRUE(input.KeyWaiting());  // typeahead arrives while polling
  EXPECT_EQ(input.TakeKey(), (BiosKey{27, 0}));
}

TEST(ScriptedInput, ExtendedCodesMapBackToScanCodes) {
  VirtualClock clock;
  ScriptedInput input(clock);
  input.Key(key::kCtrlPgUp).Key(key::kAlt9).Key(key::kAltF4).Key(key::kF12);
  const std::uint8_t expected[] = {scan::kCtrlPgUp, 128, 107, scan::kF12};
  for (std::uint8_t s : expected) {
    ASSERT_TRUE(input.Wait(-1));
    auto k = input.TakeKey();
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->scan, s);
    EXPECT_EQ(ExtendedCode(k->scan), ExtendedCode(s));
  }
}

TEST(VirtualClock, RollsOverMidnight) {
  VirtualClock clock;
  LocalDateTime start;
  start.year = 2026;
  start.month = 12;
  start.day = 31;
  start.hour = 23;
  start.minute = 59;
  start.second = 59;
  clock.Set(start);
  // 23:59:59.00 plus 1500 ms is 00:00:00.50, which carries through day, month and year.
  clock.SleepMs(1500);
  LocalDateTime now = clock.Now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.second, 0);
  EXPECT_EQ(now.hundredths, 50);
  EXPECT_EQ(now.weekday, 5);  // 1 January 2027 is a Friday
}

}  // namespace
}  // namespace tessel
