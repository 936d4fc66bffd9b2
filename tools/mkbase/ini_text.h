// The INI file written beside a sample base, in the form the program
// writes it itself (CR LF line ends).
#pragma once

#include <string>

#include "tools/mkbase/generator.h"

namespace tessel::mkbase {

// The name of a defined folder.
std::string FolderName(int board);
// The INI text for a written base.
std::string IniText(const Options& options, const Summary& summary);

}  // namespace tessel::mkbase
