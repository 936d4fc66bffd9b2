// Signals of a terminal session: Control-Break from outside (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, and the other signals that would end the process from
// outside: SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR,
// SIGSTKFLT, SIGIO and the real-time signals), resizes
// (SIGWINCH), and the crashes after which the terminal must still be handed
// back (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS and
// std::terminate: the terminal is restored and the temporary files are
// removed, then the process exits with status 0). SIGXFSZ and SIGPIPE are
// ignored: a write over the file-size limit or into a closed pipe comes
// back as a write error and takes the command's error path.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// Ignores SIGXFSZ and SIGPIPE for the rest of the process (tools without a
// terminal; TerminalSignals does the same while it is installed).
void IgnoreWriteSignals();

// The temporary files of the run, which no way out may leave behind: the
// crash handlers remove those still listed, and the program removes them
// at its end (RemoveTemporaryFiles). CreateTempFile lists every file it
// makes; FileSystem::Remove and Rename take a path off. Up to
// kMaxTemporaryFiles at a time; more are simply not listed.
inline constexpr int kMaxTemporaryFiles = 16;
void ListTemporaryFile(const std::string& path);
void UnlistTemporaryFile(const std::string& path);
// Removes every listed file (async-signal-safe) and empties the list.
void RemoveTemporaryFiles();
// The listed paths, for tests.
std::vector<std::string> ListedTemporaryFiles();

}  // namespace tessel
