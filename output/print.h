// Printing and exporting messages: the highlighted message or all tagged
// ones, in list order or along their reply chains, to the printer (the
// print command's pipe) or to a text file or Sprint document.
#pragma once

#include "core/command.h"

namespace tessel {

// Alt-P: print or export (print2file chooses, Ctrl-P switches it).
void PrintMessagesCommand(CommandCall& call);

}  // namespace tessel
