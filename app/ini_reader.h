// Reading the INI file at start-up into the configuration.
#pragma once

#include <optional>
#include <string_view>

namespace tessel {

struct Context;

// A number of the [network] section: decimal digits with an optional sign,
// 0 .. 65535; nullopt for anything else.
std::optional<unsigned> IniNumber(std::string_view text);

// Reads the INI file named by ctx.settings.ini_path. With the mailer's
// setup read, only [settings] and [options] are used. Every missing or
// illegal entry, and a file that cannot be opened, ends the run with its
// fatal text.
void ReadIniFile(Context& ctx);

}  // namespace tessel
