// The summary of the command-line parameters, shown for -? and -help.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessel {

class Screen;

// Draws the help box over the current screen; the option words are
// highlighted on a colour display.
void DrawHelpScreen(Screen& screen);

// The same summary as plain lines, for a help asked for without a terminal
// (piped into a pager, read by a script).
std::vector<std::string> HelpScreenLines();

}  // namespace tessel
