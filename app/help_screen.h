// The summary of the command-line parameters, shown for -? and -help.
#pragma once

#include <string_view>

namespace tessel {

class Screen;

// Draws the help box over the current screen; the option words are
// highlighted on a colour display.
void DrawHelpScreen(Screen& screen);

}  // namespace tessel
