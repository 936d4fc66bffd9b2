// The flag box: the fourteen flags of a header's two attribute bytes in a
// list, toggled with Space. The header editor opens it for its two flag
// fields, the flag change of the tagged messages for the combination it
// sets.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/keys.h"

namespace tessel {

struct Context;

struct FlagBoxOptions {
  int left = 2;  // the box's top-left corner; it is 31 columns by 18 rows
  int top = 2;
  // Called after each toggle (the header screen shows the new values).
  std::function<void(std::uint8_t msgattr, std::uint8_t netattr)> on_toggle;
};

// Edits the two bytes until Tab, Shift-Tab, Enter or Esc, and returns that
// key; the screen is as before. The bytes keep what was toggled whatever
// the key: the caller decides what Esc undoes.
KeyCode FlagBox(Context& ctx, std::uint8_t& msgattr, std::uint8_t& netattr,
                const FlagBoxOptions& options = {});

}  // namespace tessel
