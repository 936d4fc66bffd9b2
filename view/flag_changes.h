// Alt-A: both flag bytes of every tagged message set to one combination,
// chosen in the flag box on flags that are all clear.
#pragma once

#include "core/command.h"

namespace tessel {

void ChangeFlagsCommand(CommandCall& call);

}  // namespace tessel
