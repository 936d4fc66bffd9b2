// Time: local date and time, a monotonic millisecond count, timer ticks and
// sleeping. Tests use VirtualClock, on which every wait passes instantly.
#pragma once

#include <cstdint>

namespace tessel {

struct LocalDateTime {
  int year = 1991;  // full year
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  int weekday = 2;  // 0 Sunday .. 6 Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const = 0;
  virtual std::uint64_t MonotonicMs() const = 0;
  // BIOS timer ticks since midnight: 18.2 per second, 1573040 a day.
  virtual std::uint32_t Ticks() const;
  virtual void SleepMs(int ms) = 0;
};

class SystemClock : public Clock {
 public:
  LocalDateTime Now() const override;
  std::uint64_t MonotonicMs() const override;
  void SleepMs(int ms) override;
};

// Starts at a settable local date and time; SleepMs and Advance move it
// forward without waiting.
class VirtualClock : public Clock {
 public:
  VirtualClock();
  void Set(const LocalDateTime& start);
  void Advance(std::uint64_t ms) { elapsed_ms_ += ms; }
  LocalDateTime Now() const override;
  std::uint64_t MonotonicMs() const override { return elapsed_ms_; }
  void SleepMs(int ms) override {
    if (ms > 0)
      Advance(static_cast<std::uint64_t>(ms));
  }

 private:
  LocalDateTime start_;
  std::uint64_t start_ms_of_day_ = 0;
  std::uint64_t elapsed_ms_ = 0;
};

}  // namespace tessel
