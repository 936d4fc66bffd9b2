// One run of another program while the base stays where it is: the shell,
// one typed command, the external editor and the reply-linker all go
// through it. The child gets the terminal in its normal mode and the header
// file closed; afterwards the program takes both back, and its screen comes
// back exactly as it was.
#pragma once

#include <string>

namespace tessel {

struct Context;

struct ChildRun {
  // The command for the command processor; empty starts the processor
  // itself, an interactive shell.
  std::string command;
  // " executing <command> " shown before it runs (the typed command only).
  bool announce = false;
  // The "[Press any key ...]" line after it, so its output can be read
  // before the screen comes back.
  bool wait_for_key = false;
};

struct ChildOutcome {
  bool ran = false;    // false: no command processor, one that could not
                       // be started, or no swapping (the warning box was
                       // shown, nothing ran)
  long appended = 0;   // messages the child added, now in the list
};

// Runs the child. Headers it appended to MSGHDR.BBS are added to the list
// (unless a global filter is active); the header file ends in "deny none"
// reading, in read-write access when the access setting still allows it. A
// header file that cannot be reopened at all ends the run.
ChildOutcome RunChildProgram(Context& ctx, const ChildRun& run);

}  // namespace tessel
