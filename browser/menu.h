// The pull-down menu: every command of the main screen behind the six titles
// of a menu bar on row 1. It never runs a command itself; it hands the
// chosen command's key back, and the caller runs it in its next turn as if
// the key had been typed.
#pragma once

#include "browser/menu_keys.h"
#include "core/command.h"
#include "platform/keys.h"

namespace tessel {

struct Context;

// Opens the menu over the current screen on `open` (kNone: the remembered
// pull-down) and reads keys until a command is chosen or the menu is left.
// Items whose key is not in `commands` are greyed, and choosing one hands
// back nothing. The position follows the highlight; the screen is left as
// it was found. Returns the chosen key, 0 for none.
KeyCode PullDownMenu(Context& ctx, const KeySet& commands, MenuPosition& position,
                     Pulldown open = Pulldown::kNone);

// The main screen's rows of the menu.
void PullDownMenuCommand(CommandCall& call);  // Esc, F10: the remembered pull-down
void MiscMenuCommand(CommandCall& call);      // Alt-M
void OptionsMenuCommand(CommandCall& call);   // Alt-O
// With shortcuts off, a typed Alt key of a menu title opens its pull-down.
void ShortcutMenuCommand(CommandCall& call, Pulldown pulldown);

}  // namespace tessel
