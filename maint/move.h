// "M" on the main screen: the tagged messages given another folder in
// their headers. The index files follow at the end of the run, rebuilt
// because the moved count is above 0.
#pragma once

#include "core/command.h"

namespace tessel {

void MoveCommand(CommandCall& call);

}  // namespace tessel
