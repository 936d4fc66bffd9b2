// Where the pull-down menu stands on the screen: the titles of the menu bar,
// the box of each pull-down, the columns its items, highlight, greying and
// separators take. The items themselves come from the command table.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "browser/command_table.h"

namespace tessel {

inline constexpr int kMenuFirstRow = 3;
inline constexpr std::string_view kMenuBar =
    "~F~ile   ~E~dit   ~S~earch   ~T~ag   ~M~iscellaneous   ~O~ptions";
inline constexpr int kMenuBarCol = 3;

struct PulldownLayout {
  Pulldown id = Pulldown::kNone;
  std::string_view title = {};  // as the menu bar shows it
  int title_col = 0;            // where the title starts on row 1
  int box_col1 = 0, box_row1 = 0, box_col2 = 0, box_row2 = 0;
  int item_col = 0;  // where the labels are written
  int highlight_col1 = 0, highlight_col2 = 0;
  int grey_col1 = 0, grey_col2 = 0;
  std::array<int, 4> separators = {};  // rows; 0 ends the list
  int separator_length = 0;
};

// The pull-downs from left to right: File, Edit, Search, Tag,
// Miscellaneous, Options.
std::span<const PulldownLayout> PulldownLayouts();
const PulldownLayout& LayoutOf(Pulldown pulldown);
// The neighbour to the right (step +1) or to the left (-1); Options and
// File wrap around.
Pulldown NeighbourOf(Pulldown pulldown, int step);
// The pull-down whose title begins with the letter (upper case), kNone for
// none.
Pulldown PulldownOfInitial(KeyCode letter);

}  // namespace tessel
