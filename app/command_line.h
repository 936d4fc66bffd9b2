// The command line: each argument upper-cased and judged by its words after
// the first character, "-p<path>" naming another base directory.
#pragma once

#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/files.h"
#include "platform/system.h"

namespace tessel {

// The flags of the arguments (the program name left out), handled left to
// right. An empty -p path means start_dir.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& start_dir,
                             const System& system);

// A configured path ready for use: "\" as "/", drive prefix mapped, one
// trailing separator removed.
std::string ConfiguredPathForUse(const std::string& text, const System& system);
// The same for a path that DOS peers wrote (the setup files, the INI file,
// FD): its components below the drive found regardless of case.
std::string ConfiguredPathForUse(const std::string& text, const System& system, FileSystem& fs);
// The configured text itself without one trailing "\" or "/", as it is
// written back to the INI file.
std::string ConfiguredPathText(const std::string& text);

}  // namespace tessel
