// Where the live ScreenBuffer is shown: the ncursesw terminal, or the
// headless display of the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_buffer.h"

namespace tessel {

enum class CursorShape { kHidden, kBlock };

// Sound effects; the terminal rings its bell once per effect, the headless
// display records them by name.
enum class SoundEffect { kBeep, kAlarm, kNoise };
const char* SoundName(SoundEffect effect);

class Display {
 public:
  virtual ~Display() = default;

  // Shows the buffer; only cells that changed since the last call need to be
  // sent.
  virtual void Present(const ScreenBuffer& screen) = 0;
  // Cursor shape and cell (1-based); the position matters only for kBlock.
  virtual void SetCursor(CursorShape shape, int col, int row) = 0;
  virtual void Sound(SoundEffect effect) = 0;
  // True when the device has no colours: the monochrome scheme is used.
  virtual bool Monochrome() const = 0;
  // Hands the terminal back in its normal mode (child programs, exit) and
  // takes it over again.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // While suspended, on the terminal's own screen below what the shell
  // shows: text (code page 437; "\n" ends a line) in the colours of attr,
  // then the cursor moved back `back` columns.
  virtual void WriteSuspended(std::string_view text, std::uint8_t attr, int back = 0) = 0;
  // While suspended: the line the cursor is on cleared, the cursor at its
  // start.
  virtual void ClearSuspendedLine() = 0;
};

}  // namespace tessel
