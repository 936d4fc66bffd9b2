// The editor of the names list: ten names a page in a box, browsed with the
// cursor keys, edited (Alt-E), normalised (Alt-U), added (Ins) and removed
// (Del); Enter or Esc end it, and so does removing the last name. An empty
// list can be opened to add names to it.
#pragma once

#include <cstddef>
#include <string>

#include "maint/names_list.h"

namespace tessel {

struct Context;

enum class NamesEditorEnd { kEnter, kEsc, kEmptied };

// Edits the list in place; path, when not empty, is shown in the box's top
// line (the file the list was read from).
NamesEditorEnd EditNamesList(Context& ctx, NamesList& list, const std::string& path);

// The page of the editor: the entry on its top row and the highlighted one.
// Public for the tests of the key rules.
struct NamesPage {
  std::size_t top = 0;
  std::size_t selected = 0;
  // Applies a moving key to a list of count entries; false for a key that
  // does not move.
  bool Move(int key, std::size_t count);
  // Keeps the highlight on an entry of the list and on the page.
  void Clamp(std::size_t count);
  // Shows entry index, highlighted.
  void Show(std::size_t index, std::size_t count);
};

}  // namespace tessel
