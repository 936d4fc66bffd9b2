// The folder statistics: a chart of the ten biggest folders in numbers or
// percentages and, for the selected folder, the verbose report of its most
// frequent names and subjects and of its posting times by hour and weekday.
#pragma once

#include "core/command.h"

namespace tessel {

// Alt-S (with shortcuts off it opens the Search menu).
void FolderStatisticsCommand(CommandCall& call);

}  // namespace tessel
