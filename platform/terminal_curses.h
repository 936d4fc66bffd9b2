// The terminal display and input on ncursesw, shared by the files that
// implement it (terminal.cc: taking the terminal over and handing it back;
// terminal_paint.cc: drawing). Only platform/ sees this class.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/terminal_input.h"
#include "platform/terminal_style.h"

struct screen;  // ncurses' SCREEN

namespace tessel {

class CursesTerminal final : public Terminal {
 public:
  explicit CursesTerminal(const TerminalOptions& options)
      : in_fd_(options.in_fd), out_fd_(options.out_fd) {}
  ~CursesTerminal() override { Close(); }

  Status Open(const std::string& term, bool mouse);

  // Display
  void Present(const ScreenBuffer& screen) override;
  void SetCursor(CursorShape shape, int col, int row) override;
  void Sound(SoundEffect effect) override;
  bool Monochrome() const override { return depth_ == ColourDepth::kNone; }
  void Suspend() override;
  void Resume() override;
  void WriteSuspended(std::string_view text, std::uint8_t attr, int back = 0) override;
  void ClearSuspendedLine() override;

  // InputSource
  bool Wait(int timeout_ms) override { return input_->Wait(timeout_ms); }
  std::optional<BiosKey> TakeKey() override { return input_->TakeKey(); }
  bool KeyWaiting() override { return input_->KeyWaiting(); }
  void Flush() override { input_->Flush(); }
  bool MousePresent() const override { return input_->MousePresent(); }
  MouseState Mouse() const override { return input_->Mouse(); }
  void ClearPresses(bool right) override { input_->ClearPresses(right); }
  void ParkPointer(int col0, int row0) override { input_->ParkPointer(col0, row0); }
  bool BreakRequested() const override { return input_->BreakRequested(); }
  bool TerminalGone() override { return input_->TerminalGone(); }
  void ReadKeySuspended() override { input_->ReadKeySuspended(); }

  void SetMouseReporting(bool on) override;
  int Rows() const override { return rows_; }
  int Cols() const override { return cols_; }

 private:
  void Close();
  void SetUpColours();
  Status TakeRawMode();
  // Reads the window size; after a change the screen is drawn anew.
  void CheckSize(bool force_redraw);
  void Draw(bool full);
  // Scrolls a band of rows on the terminal and in shown_; the row left
  // blank, which must be drawn whole.
  int ScrollRows(const RowScroll& scroll);
  void DrawCell(int col0, int row0, Cell cell);
  void ShowNotice();
  void PlaceCursor();
  // Bytes straight to the terminal, after what ncurses still holds.
  void WriteRaw(std::string_view bytes);
  // Bytes straight to the terminal while ncurses has let it go (a refresh
  // would take it back).
  void WriteDirect(std::string_view bytes);

  int in_fd_;
  int out_fd_;
  FILE* in_file_ = nullptr;
  FILE* out_file_ = nullptr;
  struct ::screen* screen_ = nullptr;
  termios found_modes_{};
  bool have_found_modes_ = false;
  std::unique_ptr<TerminalSignals> signals_;
  std::unique_ptr<TerminalInput> input_;
  ColourDepth depth_ = ColourDepth::kNone;
  ScreenBuffer wanted_;
  ScreenBuffer shown_;
  bool have_image_ = false;
  bool shown_valid_ = false;
  int rows_ = 0;
  int cols_ = 0;
  bool too_small_ = false;
  CursorShape cursor_ = CursorShape::kHidden;
  int cursor_col_ = 1;
  int cursor_row_ = 1;
  std::string block_cursor_;  // DECSCUSR steady block, when terminfo has it
  std::string normal_cursor_;
  bool suspended_ = false;
  bool mouse_present_ = false;
  bool mouse_on_ = false;
};

// xterm mouse reporting: clicks, every motion, SGR coordinates.
inline constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
inline constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

}  // namespace tessel
