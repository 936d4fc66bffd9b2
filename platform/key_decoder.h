// The input decoder: a push parser that turns the bytes a terminal sends
// (plain characters, UTF-8, ESC-prefixed Alt keys, the VT/xterm/Linux console
// sequences of function and cursor keys with modifiers, xterm mouse reports)
// into PC keyboard events. It is pure: bytes and the time come from outside,
// so every sequence and the escape timeout can be tested without a terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "platform/keys.h"

namespace tessel {

// One mouse report in terminal cells (0-based).
struct MouseReport {
  enum class Button : std::uint8_t { kLeft, kMiddle, kRight, kNone, kWheelUp, kWheelDown };
  int col0 = 0;
  int row0 = 0;
  Button button = Button::kNone;
  bool press = true;    // false: a release
  bool motion = false;  // the pointer moved (with button held or, kNone, without)
  bool operator==(const MouseReport&) const = default;
};

struct InputEvent {
  enum class Kind : std::uint8_t { kKey, kMouse, kBreak };
  Kind kind = Kind::kKey;
  BiosKey key{};
  MouseReport mouse{};
  bool operator==(const InputEvent&) const = default;
};

class KeyDecoder {
 public:
  // A lone ESC (or an ESC-prefix that may still grow) with nothing behind it
  // for this long is taken as typed.
  static constexpr int kEscTimeoutMs = 50;

  // Feeds one byte received at now_ms (a monotonic millisecond count).
  void Add(std::uint8_t byte, std::uint64_t now_ms);
  void Add(std::span<const std::uint8_t> bytes, std::uint64_t now_ms);
  // Tells the time: a sequence held for kEscTimeoutMs since its last byte is
  // resolved (ESC alone becomes Esc; an unfinished sequence is dropped).
  void Timeout(std::uint64_t now_ms);

  // True while bytes of an unfinished sequence are held.
  bool Pending() const { return !held_.empty(); }
  // When Timeout will resolve the held bytes; meaningful only when Pending().
  std::uint64_t DeadlineMs() const { return last_ms_ + kEscTimeoutMs; }

  std::optional<InputEvent> Take();
  bool HasEvents() const { return !events_.empty(); }

  // Forgets held bytes and decoded events.
  void Reset();

 private:
  void Parse(bool stale);

  std::vector<std::uint8_t> held_;
  std::deque<InputEvent> events_;
  std::uint64_t last_ms_ = 0;
  // A CSI sequence grew past any sensible length: its bytes are skipped up to
  // its final byte.
  bool skipping_ = false;
};

}  // namespace tessel
