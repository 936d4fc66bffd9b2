/*
 * Supplies the time from the system or from a virtual clock that moves only when told to. Both
 * give a local date and a millisecond count, and Ticks derives timer ticks from whichever Now is
 * in use. The virtual clock keeps a start and an elapsed time and works out the date on each call.
 */
#include "platform/clock.h"

#include <sys/time.h>
#include <time.h>

#include <cerrno>

namespace tessel {

namespace {

constexpr std::uint64_t kMsPerDay = 24ull * 60 * 60 * 1000;

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Sakamoto's method: weekday of a Gregorian date, 0 = Sunday.
int Weekday(int y, int m, int d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as part of the year before, which puts the leap day at the year's
  // end.
  if (m < 3)
    y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

}  // namespace

std::uint32_t Clock::Ticks() const {
  const LocalDateTime now = Now();
  const std::uint64_t ms =
      ((now.hour * 60ull + now.minute) * 60ull + now.second) * 1000ull + now.hundredths * 10ull;
  // Multiplied first, in 64 bits, to keep the precision: noon is 43200000 ms and gives 786520
  // ticks.
  return static_cast<std::uint32_t>(ms * 1573040ull / kMsPerDay);
}

LocalDateTime SystemClock::Now() const {
  struct timeval tv {};
  gettimeofday(&tv, nullptr);
  struct tm tm {};
  time_t secs = tv.tv_sec;
  localtime_r(&secs, &tm);
  LocalDateTime out;
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  // A leap second is reported as 60, which is held at 59.
  out.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  out.hundredths = static_cast<int>(tv.tv_usec / 10000);
  out.weekday = tm.tm_wday;
  return out;
}

std::uint64_t SystemClock::MonotonicMs() const {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
}

void SystemClock::SleepMs(int ms) {
  if (ms <= 0)
    return;
  struct timespec req {
    ms / 1000, (ms % 1000) * 1000000L
  };
  // When a signal interrupts the sleep, the time left is written back to req, so the loop sleeps
  // only the remainder.
  while (nanosleep(&req, &req) != 0 && errno == EINTR) {
  }
}

VirtualClock::VirtualClock() {
  LocalDateTime start;
  start.year = 2026;
  start.month = 12;
  start.day = 20;
  start.hour = 12;
  Set(start);
}

void VirtualClock::Set(const LocalDateTime& start) {
  start_ = start;
  start_ms_of_day_ = ((start.hour * 60ull + start.minute) * 60ull + start.second) * 1000ull +
                     start.hundredths * 10ull;
  // MonotonicMs starts again from zero too.
  elapsed_ms_ = 0;
}

LocalDateTime VirtualClock::Now() const {
  std::uint64_t total = start_ms_of_day_ + elapsed_ms_;
  std::uint64_t days = total / kMsPerDay;
  std::uint64_t ms = total % kMsPerDay;
  LocalDateTime out = start_;
  // Whole days past the start are added one by one to carry months and years: 13 hours after noon
  // on the 20th gives one day and 01:00 on the 21st.
  while (days-- > 0) {
    if (++out.day > DaysInMonth(out.year, out.month)) {
      out.day = 1;
      if (++out.month > 12) {
        out.month = 1;
        ++out.year;
      }
    }
  }
  out.hour = static_cast<int>(ms / 3600000);
  out.minute = static_cast<int>(ms / 60000 % 60);
  out.second = static_cast<int>(ms / 1000 % 60);
  out.hundredths = static_cast<int>(ms / 10 % 100);
  out.weekday = Weekday(out.year, out.month, out.day);
  return out;
}

}  // namespace tessel
