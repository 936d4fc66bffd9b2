// Alt-R: the FidoNet *.MSG files of a directory (the netmail folder unless
// the operator types another) appended to the base as new messages of one
// folder, mailer traffic and messages the base holds already left out, the
// files optionally deleted once their message is in the base.
#pragma once

#include "core/command.h"

namespace tessel {

void ImportMsgFilesCommand(CommandCall& call);

// The most files one import takes.
inline constexpr std::size_t kImportFilesMax = 500;

}  // namespace tessel
