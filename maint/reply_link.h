// "L" on the main screen: the tagged messages of one folder chained
// through their reply links in list order.
#pragma once

#include "core/command.h"

namespace tessel {

void ReplyLinkCommand(CommandCall& call);

}  // namespace tessel
