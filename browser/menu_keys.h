// The pull-down menu's items and what each key does while it is open, kept
// apart from the drawing: a key moves the position, switches pull-downs,
// chooses a command or leaves.
#pragma once

#include <optional>
#include <span>

#include "browser/command_table.h"
#include "browser/menu_layout.h"

namespace tessel {

// The remembered pull-down and item row; every command moves it to its own
// item, so the menu opens where the last command lives.
struct MenuPosition {
  Pulldown pulldown = Pulldown::kFile;
  int row = kMenuFirstRow;
  bool operator==(const MenuPosition&) const = default;
};

// One item of a pull-down and the command behind it.
struct MenuEntry {
  const Command* command = nullptr;
  const MenuItem* item = nullptr;
  KeyCode key = 0;  // what choosing the item hands back
};

// The items of a pull-down, top to bottom; none for Options.
std::span<const MenuEntry> EntriesOf(Pulldown pulldown);
// The item on a row of a pull-down, nullptr for a separator or a gap.
const MenuEntry* EntryAt(Pulldown pulldown, int row);

// Opens a pull-down at the position: the row stays where that pull-down
// has an item on it, else the first item's row.
void SwitchTo(MenuPosition& position, Pulldown pulldown);

struct MenuStep {
  enum Kind { kStay, kChosen, kLeave };
  Kind kind = kStay;
  KeyCode key = 0;                   // kChosen: the command handed back
  const MenuEntry* entry = nullptr;  // kChosen: the item it came from
};

// One key in the open menu. The position follows the highlight; a chosen
// item becomes the position.
MenuStep MenuKey(MenuPosition& position, KeyCode key);

// Moves the position to the item of the command that a key runs: the item
// that hands that key back, else the command's first item. A position on
// one of those items already stays (the menu chose that search field).
// Commands without an item leave it.
void FollowCommand(MenuPosition& position, const Command& command, KeyCode key);

}  // namespace tessel
