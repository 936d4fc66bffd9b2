// The summary of the command-line parameters, shown for -? and -help.
#pragma once

#include <string_view>

namespace tessel {

class Screen;

// The author credit of the help screen's last line.
inline constexpr std::string_view kAuthorName = "Tessel";
inline constexpr std::string_view kAuthorAddress = "2:2/0";

// Draws the help box over the current screen; the option words are
// highlighted on a colour display.
void DrawHelpScreen(Screen& screen);

}  // namespace tessel
