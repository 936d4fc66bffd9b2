// The destination folder of the commands that send messages to another
// folder (move, forwarding): the folder picker, or a number typed on row 25
// when the picker is left with a digit.
#pragma once

#include <string_view>

namespace tessel {

struct Context;

struct DestinationRules {
  // The folder the messages come from: a typed number equal to it is
  // refused (0: none is).
  int refused = 0;
  // A typed "0" (or an empty field) ends the command rather than being
  // refused.
  bool zero_ends = true;
};

// Runs the picker with the title from the top of the list; a digit opens
// "Enter destination board number:" with a three-digit field that starts
// with it. A number outside 1-200 (or the refused one) sounds the error
// beep, the field shows "1" again and is edited again. Returns the folder,
// also stored as the run's selected folder; 0 when the operator gave up.
int AskDestinationFolder(Context& ctx, std::string_view title, const DestinationRules& rules);

}  // namespace tessel
