// Alt-K: the names list loaded when needed, edited, offered for saving to
// TAGNAMES.TXT when its length changed, then every message from or to one
// of its names tagged.
#pragma once

#include "core/command.h"

namespace tessel {

void NamesListCommand(CommandCall& call);

}  // namespace tessel
