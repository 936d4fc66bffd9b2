// Signals of a terminal session: Control-Break from outside (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT), resizes (SIGWINCH), and the crashes after which the
// terminal must still be handed back (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT and std::terminate: the terminal is restored, then the process
// exits with status 0).
#pragma once

#include <memory>
#include <string_view>

#include "platform/status.h"

namespace tessel {

class TerminalSignals {
 public:
  // Installs the handlers and records the modes of the terminal on tty_fd as
  // they are now, to be put back after a crash. Call it before the terminal
  // is switched to raw mode. Only one may exist at a time.
  static Result<std::unique_ptr<TerminalSignals>> Install(int tty_fd);
  // Puts the previous handlers back and disarms the crash restore.
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // The bytes written to the terminal after a crash, before its modes are
  // restored (leave the alternate screen, show the cursor, mouse off...).
  void SetResetSequence(std::string_view bytes);
  // While a child program has the terminal, the quit and interrupt keys
  // typed there (SIGINT, SIGQUIT) are the child's and do not count as break.
  void SetSuspended(bool suspended);

  // Becomes readable when a signal arrived; poll it with the terminal.
  int wake_fd() const { return wake_read_; }
  struct Pending {
    bool resized = false;
    bool break_requested = false;
  };
  // Empties the wake pipe; reports and clears a resize. A break stays set.
  Pending TakePending();
  bool BreakRequested() const;

 private:
  TerminalSignals() = default;
  int wake_read_ = -1;
};

// Puts the terminal back as it was found: async-signal-safe, for crash
// handlers of the program's own. Does nothing without a TerminalSignals.
void RestoreTerminalAfterCrash();

}  // namespace tessel
