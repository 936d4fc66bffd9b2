// Del on the main screen: the highlighted message, or the tagged ones,
// marked deleted in their headers with their reply links taken out of
// their neighbours.
#pragma once

#include "core/command.h"

namespace tessel {

void DeleteCommand(CommandCall& call);

}  // namespace tessel
