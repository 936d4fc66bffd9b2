// The InputSource of the real terminal: reads the bytes of a descriptor
// itself (after poll() says they are there), decodes them with KeyDecoder and
// keeps the mouse state. Every wait blocks in poll() with a timeout, so an
// idle program uses no CPU. Works on any descriptor: the tests use pipes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/input.h"
#include "platform/key_decoder.h"
#include "platform/signals.h"

namespace tessel {

class TerminalInput : public InputSource {
 public:
  // fd must stay open while this lives; signals may be null. on_resize runs
  // from within the input calls when a SIGWINCH arrived.
  explicit TerminalInput(int fd, TerminalSignals* signals = nullptr,
                         std::function<void()> on_resize = {});

  bool Wait(int timeout_ms) override;
  std::optional<BiosKey> TakeKey() override;
  bool KeyWaiting() override;
  // Drains what the terminal has sent (waiting for the rest of a sequence
  // that is half there, so none is split), then forgets keys, the decoder's
  // state, the buttons and the press counters.
  void Flush() override;

  bool MousePresent() const override { return mouse_present_; }
  void SetMousePresent(bool present) { mouse_present_ = present; }
  MouseState Mouse() const override;
  void ClearPresses(bool right) override {
    (right ? mouse_.right_presses : mouse_.left_presses) = 0;
  }
  // Makes the pointer's present place count as the parking cell, so that
  // only motion after parking turns into cursor keys (a pointer resting
  // below the list must not scroll it for ever).
  void ParkPointer(int col0, int row0) override;
  // Ctrl-\ typed, SIGINT/SIGTERM/SIGHUP/SIGQUIT received, or the terminal
  // hung up (its input ended).
  bool BreakRequested() const override;
  // Looks at the terminal once more (without reading), so a hang-up that
  // came with the break signal is seen before anything waits for a reader.
  bool TerminalGone() override;

  // Forgets a half-read sequence and waiting keys without reading (after a
  // child program had the terminal).
  void Reset();
  // One key on a terminal in its normal mode: raw without echo for as long
  // as it takes, then the modes as they were. Ctrl-\ and the signals still
  // request the break.
  void ReadKeySuspended() override;
  // While on, keys and mouse reports that arrive are dropped; Ctrl-\ and
  // the signals still request the break.
  void SetDiscarding(bool on) { discarding_ = on; }

 private:
  // One poll of up to wait_ms (0: just look); reads what is there, resolves
  // escape timeouts and takes in the decoded events. True when bytes came.
  bool Service(int wait_ms);
  bool ReadAvailable();
  void TakeEvents();
  void Absorb(const MouseReport& report);
  // The terminal went away: nobody types or clicks any more.
  void HangUp();
  bool Ready() const { return !keys_.empty() || mouse_changed_ || BreakRequested(); }

  int fd_;
  TerminalSignals* signals_;
  std::function<void()> on_resize_;
  KeyDecoder decoder_;
  std::deque<BiosKey> keys_;
  bool break_key_ = false;
  bool discarding_ = false;
  bool hung_up_ = false;
  bool mouse_present_ = false;
  bool mouse_changed_ = false;
  MouseState mouse_;
  int parked_col0_ = 0;
  int parked_row0_ = 0;
  // Real pointer cell when parking; unknown until the first report.
  bool have_pointer_ = false;
  bool park_pending_ = false;
  int reference_col0_ = 0;
  int reference_row0_ = 0;
};

// Milliseconds of the monotonic clock, the time base of the decoder.
std::uint64_t MonotonicNowMs();

}  // namespace tessel
