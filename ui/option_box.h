// A box of YES/NO options with a moving bar: the import's options, the
// notices' options. Space switches the option under the bar, the arrows
// (and Tab, Shift-Tab where the box allows) move it round, Home and End go
// to the first and last row, Enter accepts and Esc leaves.
#pragma once

#include <span>
#include <string_view>

#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tessel {

struct OptionRow {
  std::string_view text;
  bool value = false;
  // The option stays " NO" whatever is pressed (an option that would write
  // while the base is open read-only).
  bool locked = false;
};

struct OptionBoxLayout {
  int col1 = 13;  // the frame
  int row1 = 14;
  int col2 = 68;
  std::string_view title;  // on the top line at col1 + 2
  int value_col = 64;      // "YES" or " NO"; the cursor stands there
  bool tab_moves = false;  // Tab and Shift-Tab move the bar too
};

// Draws the box (with shadow, the option rows from row1 + 1 at col1 + 2)
// and runs it; true when accepted with Enter. The screen is left as drawn;
// the caller restores it.
bool RunOptionBox(Screen& screen, Keyboard& keyboard, const OptionBoxLayout& layout,
                  std::span<OptionRow> rows);

}  // namespace tessel
