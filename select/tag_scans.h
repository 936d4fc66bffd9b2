// The scans that tag messages by a rule of their own: questionable dates
// ("D", after the date range dialog), handle users ("H"), headers with
// illegal characters ("A") and messages of undefined folders ("U").
#pragma once

#include "core/command.h"

namespace tessel {

// "D" (and -date at start): from the highlighted message to the end, tags
// the messages dated outside the valid range and untags the others.
void DateScanCommand(CommandCall& call);
// "H": tags the messages whose sender's name looks like a handle.
void HandleScanCommand(CommandCall& call);
// "A": tags the headers with characters outside 32-126 in a name field.
void IllegalHeaderScanCommand(CommandCall& call);
// "U": tags the messages of undefined folders and untags the others.
void UndefinedFolderScanCommand(CommandCall& call);

}  // namespace tessel
