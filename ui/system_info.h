// Queries of the operating system that the information screen and the
// external programs ask: multitaskers, the current drive, the shell prompt.
#pragma once

#include <string>
#include <string_view>

#include "platform/system.h"

namespace tessel {

// No DESQview on Linux: always empty.
std::string MultitaskerVersion();
// No DoubleDOS on Linux: always false.
bool UnderDoubleDos();
// There is no current drive; texts that show one show "C".
char CurrentDrive();
// Gives the command processor started next the prompt text, through PROMPT
// in the environment it inherits.
void PromptForShell(System& system, std::string_view text);

}  // namespace tessel
