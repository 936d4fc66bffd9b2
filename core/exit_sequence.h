// The closing steps of the main loop once an exit key was pressed, and the
// settings snapshot they compare against.
#pragma once

#include "core/settings.h"

namespace tessel {

struct Context;

// The nine settings offered for saving at exit, as the main loop started.
struct SettingsSnapshot {
  bool fastkeyboard = false;
  bool hexnumbers = false;
  bool accessmode = true;
  bool headerview = true;
  bool print2file = false;
  bool sprintformat = false;
  bool synchronized = false;
  bool shortcuts = true;
  bool wisdom = false;

  static SettingsSnapshot Of(const Settings& settings);
  bool operator==(const SettingsSnapshot&) const = default;
};

// After the key loop: the desktop image back, the filter's swap file
// deleted, the header file closed (fatal when that fails), the offer to
// save changed settings to the INI file, and "Bye, " + first name + ".".
void ExitSequence(Context& ctx, const SettingsSnapshot& at_start);

}  // namespace tessel
