// The four commands that run another program: a shell (Alt-Z), one typed
// command (Alt-D), the external editor with the lastread synchronisation
// (Alt-B) and the external reply-linker (Alt-L). The header screen calls the
// same operations.
#pragma once

#include "core/command.h"

namespace tessel {

struct Context;

void ShellCommand(CommandCall& call);         // Alt-Z
void DosCommandCommand(CommandCall& call);    // Alt-D
void EditorCommand(CommandCall& call);        // Alt-B
void ReplyLinkerCommand(CommandCall& call);   // Alt-L

void ShellToDos(Context& ctx);
// The "DOS command:" field on row 25, then the command run; the field
// keeps the last command entered.
void RunDosCommand(Context& ctx);
// The editor, with LASTREAD.BBS set before it and followed after it when
// synchronized is on. from_list: the list is redrawn and follows the
// editor's pointer afterwards (not from the header screen, which redraws
// itself).
void RunExternalEditor(Context& ctx, bool from_list);
void RunReplyLinker(Context& ctx);

}  // namespace tessel
