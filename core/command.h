// How the main screen calls a command: every command of the main screen's
// table (browser/command_table.cc) is a function of this one signature, in
// the folder of its subsystem. The function reads the highlighted message
// from ctx.list.current() and reaches the list through ctx.list_control.
#pragma once

#include "platform/keys.h"

namespace tessel {

struct Context;

struct CommandCall {
  Context& ctx;
  // The key that started the command (a digit for Locate, "+" or "-" for
  // the reply chain).
  KeyCode key = 0;
  // Chosen in the pull-down menu rather than typed.
  bool from_menu = false;
  // Set by a command that hands a key back: the loop runs that key's
  // command in the next turn as if the menu had chosen it (the header view
  // hands back Alt-Q to end the program, the menu the item chosen).
  KeyCode hand_back = 0;
  // Passed on by a screen over the list (the header screen), which stays
  // on its own message and redraws itself afterwards.
  bool passed_on = false;
};

using CommandFn = void (*)(CommandCall& call);

}  // namespace tessel
