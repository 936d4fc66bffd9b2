// The two whole-base repairs of header fields: Alt-N brings every From and
// To name into its regular capitalised form, Alt-J strips "Re:"-style junk
// from the start of subjects. Only headers whose fields change are written.
#pragma once

#include "core/command.h"

namespace tessel {

void NameCleanupCommand(CommandCall& call);  // Alt-N
void JunkCleanupCommand(CommandCall& call);  // Alt-J

}  // namespace tessel
