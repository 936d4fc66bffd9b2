/*
 * Turns the program's arguments into flags in one pass, and gives configured paths two shapes: one
 * to open files with and one to write back as text. A -p argument is handled apart from the fixed
 * words and stores both shapes. Later arguments act on what earlier ones left behind, so their
 * order matters.
 */
#include "app/command_line.h"

#include <array>
#include <string_view>

#include "platform/paths.h"
#include "ui/text.h"

namespace tessel {

std::string ConfiguredPathForUse(const std::string& text, const System& system) {
  // Worked from the inside out: the separator is stripped last, from the finished path.
  return StripTrailingBackslash(WithDrive(MapConfiguredPath(text, system)));
}

std::string ConfiguredPathForUse(const std::string& text, const System& system, FileSystem& fs) {
  return StripTrailingBackslash(WithDrive(FindConfiguredPath(text, system, fs)));
}

std::string ConfiguredPathText(const std::string& text) {
  // A lone "\" or "/" is kept, since cutting it would leave nothing; "C:\MSG\" becomes "C:\MSG".
  if (text.size() > 1 && (text.back() == '\\' || text.back() == '/')) {
    return text.substr(0, text.size() - 1);
  }
  return text;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& start_dir,
                             const System& system) {
  static constexpr std::array<std::string_view, 8> kWords = {"?",       "DATE",  "HELP", "LOG",
                                                             "NOMOUSE", "QUIET", "RO",   "SLOW"};
  CommandLine flags;
  // Help is assumed as soon as there is an argument and withdrawn by the first one recognised:
  // "-foo" alone asks for help, "-foo -log" does not.
  flags.help = !args.empty();
  for (const std::string& arg : args) {
    const std::string upper = UpperText(arg);
    if (upper.size() >= 2 && (upper[0] == '-' || upper[0] == '/') && upper[1] == 'P') {
      // The path keeps the case it was typed in: names are case-sensitive here.
      const std::string rest = arg.substr(2);
      flags.has_path = true;
      flags.path = rest.empty() ? start_dir : ConfiguredPathForUse(rest, system);
      flags.path_text = rest.empty() ? start_dir : ConfiguredPathText(rest);
      flags.help = false;
      continue;
    }
    // The first character is dropped without a look at it, so "-log" and "/log" both give "LOG".
    const std::string word = upper.empty() ? "" : upper.substr(1);
    bool known = false;
    for (std::string_view w : kWords)
      known = known || word == w;
    if (!known)
      continue;
    // Cleared for each known word before it is judged, so "-help -log" ends without help and "-log
    // -help" with it.
    flags.help = false;
    if (word == "?" || word == "HELP")
      flags.help = true;
    if (word == "DATE")
      flags.date = true;
    if (word == "LOG")
      flags.log = true;
    if (word == "NOMOUSE")
      flags.nomouse = true;
    if (word == "QUIET")
      flags.quiet = true;
    if (word == "RO")
      flags.ro = true;
    if (word == "SLOW")
      flags.fast_reading = false;
  }
  return flags;
}

}  // namespace tessel
