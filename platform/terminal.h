// The real terminal: the Display on ncursesw and the InputSource that reads
// the terminal's bytes itself (raw mode, poll() with a timeout, the key
// decoder). Opening it takes the terminal over (alternate screen, raw mode,
// signal handlers); every way out hands it back as it was found.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/status.h"

namespace tessel {

struct TerminalOptions {
  int in_fd = 0;     // the terminal's input (standard input)
  int out_fd = 1;    // the terminal's output (standard output)
  std::string term;  // terminal type; empty: the TERM environment variable
  // xterm mouse reporting when the terminal has a mouse ("-nomouse" and the
  // setting "mouse" turn it off).
  bool mouse = true;
};

class Terminal : public Display, public InputSource {
 public:
  // Switches the terminal's mouse reporting on or off; without a mouse on
  // the terminal it stays off.
  virtual void SetMouseReporting(bool on) = 0;
  // Rows and columns of the terminal as last seen.
  virtual int Rows() const = 0;
  virtual int Cols() const = 0;
};

// Opens the terminal, or says in one line why it cannot be used (TERM unset
// or unknown, no terminal on the descriptors). Never exits the process.
Result<std::unique_ptr<Terminal>> OpenTerminal(const TerminalOptions& options = {});

// The line shown instead of the screen while the terminal is too small.
std::string TooSmallNotice(int cols, int rows);
// The notice broken at blanks into lines of at most width characters (a
// word longer than that is cut), so a narrow terminal still shows its size.
std::vector<std::string> WrapNotice(const std::string& notice, int width);

}  // namespace tessel
