// Where keys and mouse events come from: the raw terminal, or a script in
// tests.
#pragma once

#include <optional>

#include "platform/keys.h"

namespace tessel {

// Mouse state: pointer cell (0-based, like the driver's x div 8) and buttons,
// plus the press counters that the PC driver keeps per button.
//
// A terminal cannot move the pointer, so parking it (ParkPointer) only moves
// the reference: col0/row0 are where the pointer would be had it been put on
// the parking cell, i.e. the parking cell plus the motion since parking. The
// cell the pointer really is over stays in cell_col0/cell_row0, for clicks on
// screen items.
struct MouseState {
  int col0 = 0;
  int row0 = 0;
  int cell_col0 = 0;
  int cell_row0 = 0;
  bool left = false;
  bool right = false;
  int left_presses = 0;
  int right_presses = 0;
};

class InputSource {
 public:
  virtual ~InputSource() = default;

  // Blocks until a key is waiting, the mouse state changed, or timeout_ms
  // passed (-1 waits without limit). True unless the time ran out.
  virtual bool Wait(int timeout_ms) = 0;
  // The next waiting key, without blocking.
  virtual std::optional<BiosKey> TakeKey() = 0;
  virtual bool KeyWaiting() = 0;
  // Discards every waiting key and any half-read sequence.
  virtual void Flush() = 0;

  // "Mouse present": the device reports a pointer.
  virtual bool MousePresent() const = 0;
  virtual MouseState Mouse() const = 0;
  // Clears the press counter of one button (false: left, true: right).
  virtual void ClearPresses(bool right) = 0;
  // The pointer cannot be moved on a terminal; this only sets the reference.
  virtual void ParkPointer(int col0, int row0) = 0;

  // Control-Break: Ctrl-\ typed, or SIGINT/SIGTERM/SIGHUP from outside. The
  // keyboard readers check it after every wait and end the run through the
  // fatal-error path.
  virtual bool BreakRequested() const { return false; }

  // The terminal went away (hung up, its input ended): nobody can see the
  // screen or type any more, so pauses meant for the reader are pointless.
  virtual bool TerminalGone() { return false; }

  // While the display is suspended (a child program's screen still shown):
  // waits for one key, read without echo, and discards it. Returns at once
  // when the terminal is gone.
  virtual void ReadKeySuspended() = 0;
};

}  // namespace tessel
