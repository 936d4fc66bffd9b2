// The printer device PRN: the standard input of a print command (lp, or the
// command the configuration names), so printed output goes to the system's
// spooler. A missing program, a command that fails and a command that stops
// taking input all come back as errors with the command's own words; none of
// them can make the program wait for ever.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/status.h"

namespace tessel {

class System;

class PrintPipe {
 public:
  virtual ~PrintPipe() = default;
  // Hands bytes to the command; an error once it has stopped reading.
  virtual Status Write(std::span<const std::uint8_t> data) = 0;
  // Ends the input and waits for the command to finish: an error when it
  // failed, with the last line it wrote (or its exit status).
  virtual Status Close() = 0;
};

// The print command used when the configuration names none.
inline constexpr std::string_view kDefaultPrintCommand = "lp";

// The program a command line starts: its first word, behind any
// NAME=value assignments; empty for a blank command.
std::string CommandProgram(const std::string& command);

// Whether the program of a print command can be started: a name with a
// "/" must be an executable file, any other name one on PATH.
bool PrintCommandAvailable(const std::string& command, const System& system);

// Starts the command through /bin/sh with a pipe to its standard input and
// its output and errors collected (they never reach the terminal). The
// command runs in a process group of its own. A write that makes no
// progress for stall_ms, or a command still running stall_ms after its
// input was closed, is an error (the command is killed).
Result<std::unique_ptr<PrintPipe>> StartPrintCommand(const std::string& command,
                                                     const System& system, int stall_ms);

// How long a print command may keep the program waiting.
inline constexpr int kPrintStallMs = 30000;

}  // namespace tessel
