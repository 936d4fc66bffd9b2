// The header view: the screen split into nine lines of the list above the
// header screen, which shows every field of the highlighted message's
// header. From here the operator moves through the list, edits the header,
// reads the text, dumps the record and repairs the one message shown.
#pragma once

#include "core/command.h"

namespace tessel {

struct Context;

// Runs the header view on the current node until Enter or an exit key;
// edit_at_once starts the header editor at once (and leaves after it).
// True when an exit key ended it: the program is to end.
bool HeaderView(Context& ctx, bool edit_at_once);

// Enter with the header view on.
void HeaderViewCommand(CommandCall& call);
// Alt-E: the header view with the editor started at once.
void EditHeaderCommand(CommandCall& call);

}  // namespace tessel
