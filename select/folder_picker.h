// The folder picker: a scrolling list of the 200 folders from which the tag
// dialog, the filter, moving, forwarding, the import, the statistics and the
// header editor choose a folder. The choice is the run's selected folder
// (Context::selected_folder), which the move command and the statistics read
// back later.
#pragma once

#include <string_view>

#include "platform/keys.h"

namespace tessel {

struct Context;

// What lies behind the list while it is shown.
enum class PickerBackdrop {
  kAsIs,    // the caller's screen unchanged
  kDimmed,  // the dialog area (columns 10-71 of rows 8-17) dimmed first
};

struct FolderChoice {
  // The key that ended the picker: Enter, Tab or Shift-Tab (a folder was
  // chosen), a digit '0'..'9' (the caller asks for a typed number starting
  // with it) or Esc.
  KeyCode key = 0;
  // The folder on the highlighted row when it ended (1-200); chosen only for
  // Enter, Tab and Shift-Tab.
  int folder = 0;
  bool chosen = false;
  bool digit() const { return key >= '0' && key <= '9'; }
};

// Shows the picker with the title on the status line and the folder start
// highlighted (0 or a folder outside 1-200: the first page, top row), runs
// it until one of its ending keys and restores the screen behind it. A
// choice is also stored in ctx.selected_folder.
FolderChoice FolderPicker(Context& ctx, PickerBackdrop backdrop, std::string_view title,
                          int start);

// The page of the picker: the folder on its top row and the highlighted one.
// Public for the tests of the key rules.
struct PickerPage {
  int top = 1;       // 1 .. 191
  int selected = 1;  // top .. top + 9

  static PickerPage StartingAt(int folder);
  // Applies a moving key; false for a key that does not move.
  bool Move(KeyCode key);
};

}  // namespace tessel
