// The commands of the header list itself (moving, locating, tags by hand),
// the message text command, the index rebuild and the toggles that the main
// loop handles: the browser's own rows of the command table.
#pragma once

#include "core/command.h"

namespace tessel {

class MainScreen;

// The main screen of a call made by the main loop.
MainScreen& PageOf(CommandCall& call);

// Moving through the list.
void LineDownCommand(CommandCall& call);        // Tab, Down
void LineUpCommand(CommandCall& call);          // Shift-Tab, Up
void RowHomeCommand(CommandCall& call);         // Home
void RowEndCommand(CommandCall& call);          // End
void PageUpCommand(CommandCall& call);          // PgUp
void PageDownCommand(CommandCall& call);        // PgDn
void FirstMessageCommand(CommandCall& call);    // Ctrl-Home
void LastMessageCommand(CommandCall& call);     // Ctrl-End
void AutoScrollUpCommand(CommandCall& call);    // Ctrl-PgUp
void AutoScrollDownCommand(CommandCall& call);  // Ctrl-PgDn
void LocateCommand(CommandCall& call);          // "0".."9", the key its first digit
void ReplyChainCommand(CommandCall& call);      // "+", "-"
void NextTaggedCommand(CommandCall& call);      // "N", Ctrl-Right
void PreviousTaggedCommand(CommandCall& call);  // "P", Ctrl-Left

// Tags by hand.
void ToggleTagCommand(CommandCall& call);   // Space
void ClearTagsCommand(CommandCall& call);   // "C"
void InvertTagsCommand(CommandCall& call);  // "I"

// Enter: the header view with the header-view flag on, else the text.
void EnterCommand(CommandCall& call);
// Alt-T: the message text (with shortcuts off the Tag menu, see the table).
void MessageTextCommand(CommandCall& call);
// Alt-G: the index files rebuilt from MSGHDR.BBS.
void RebuildIndexCommand(CommandCall& call);

// Toggles.
void ToggleNumberBaseCommand(CommandCall& call);   // Ctrl-B
void ToggleHeaderViewCommand(CommandCall& call);   // Ctrl-H
void ToggleFastKeyboardCommand(CommandCall& call); // Ctrl-K
void TogglePrintToFileCommand(CommandCall& call);  // Ctrl-P
void ToggleAccessCommand(CommandCall& call);       // Ctrl-R
void ToggleShortcutsCommand(CommandCall& call);    // Ctrl-S
void ToggleWisdomCommand(CommandCall& call);       // Ctrl-W
void ToggleSynchronizedCommand(CommandCall& call); // Ctrl-Y

}  // namespace tessel
