/*
 * Turns one key at a time into a move of the menu highlight, a switch of pull-down, a choice or a
 * leave, without drawing or running anything. The command table is regrouped once by pull-down and
 * row, and the lookups here read those lists. MenuKey changes the caller's MenuPosition in place
 * and returns a MenuStep; the menu loop redraws from the position until the step is a choice or a
 * leave. FollowCommand works from the other side: the main loop calls it before running a command,
 * so the menu next opens on that command's item.
 */
#include "browser/menu_keys.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tessel {
namespace {

using P = Pulldown;

// An item without its own hand_back needs a command with at least one key, since front() of an
// empty list is undefined.
KeyCode HandBackOf(const Command& command, const MenuItem& item) {
  return item.hand_back != 0 ? item.hand_back : command.keys.front();
}

// Built on first use and kept for the run. The entries point into the table of MainCommands(),
// which must therefore stay in place.
const std::array<std::vector<MenuEntry>, 7>& AllEntries() {
  static const std::array<std::vector<MenuEntry>, 7> entries = [] {
    std::array<std::vector<MenuEntry>, 7> by_pulldown;
    for (const Command& command : MainCommands()) {
      for (const MenuItem& item : command.items) {
        by_pulldown[static_cast<std::size_t>(item.pulldown)].push_back(
            MenuEntry{&command, &item, HandBackOf(command, item)});
      }
    }
    // StepRow takes neighbours by index, and Home and End take front and back, so the lists must
    // be in row order.
    for (std::vector<MenuEntry>& list : by_pulldown) {
      std::sort(list.begin(), list.end(), [](const MenuEntry& a, const MenuEntry& b) {
        return a.item->row < b.item->row;
      });
    }
    return by_pulldown;
  }();
  return entries;
}

// The item above or below the row, wrapping around; the separators between
// are skipped because they are no entries.
void StepRow(MenuPosition& position, int step) {
  std::span<const MenuEntry> entries = EntriesOf(position.pulldown);
  if (entries.empty())
    return;
  const auto n = static_cast<int>(entries.size());
  // Stays 0 when no item is on the row; a step down then lands on the second item.
  int index = 0;
  for (int i = 0; i < n; ++i) {
    if (entries[static_cast<std::size_t>(i)].item->row == position.row)
      index = i;
  }
  // Adding n keeps the left side from going negative: with 5 items, up from index 0 gives (0 - 1 +
  // 5) % 5 = 4, the last one.
  index = (index + step + n) % n;
  position.row = entries[static_cast<std::size_t>(index)].item->row;
}

MenuStep Choose(MenuPosition& position, const MenuEntry& entry, KeyCode key) {
  position.row = entry.item->row;
  return MenuStep{MenuStep::kChosen, key, &entry};
}

const MenuEntry* HotEntry(Pulldown pulldown, KeyCode key) {
  for (const MenuEntry& entry : EntriesOf(pulldown)) {
    if (entry.item->hot.find(static_cast<char>(key)) != std::string_view::npos)
      return &entry;
  }
  return nullptr;
}

// A command's own key pressed in the pull-down of one of its items: the key
// is handed back as it is (a digit starts Locate with that digit).
const MenuEntry* OwnKeyEntry(Pulldown pulldown, KeyCode key) {
  const Command* command = FindCommand(key);
  if (command == nullptr)
    return nullptr;
  const MenuEntry* found = nullptr;
  for (const MenuEntry& entry : EntriesOf(pulldown)) {
    // Compares addresses, so FindCommand must return elements of the same table the entries were
    // built from.
    if (entry.command != command || !entry.item->keys_choose)
      continue;
    // An item that hands back exactly this key wins over an earlier item of the same command.
    if (entry.key == key)
      return &entry;
    if (found == nullptr)
      found = &entry;
  }
  return found;
}

MenuStep OptionsKey(MenuPosition& position, KeyCode key) {
  switch (key) {
    case key::kEsc:
      return MenuStep{MenuStep::kLeave};
    case key::kTab:
    case key::kRight:
    case 'F':
      SwitchTo(position, P::kFile);
      break;
    case key::kShiftTab:
    case key::kLeft:
    case 'M':
      SwitchTo(position, P::kMisc);
      break;
    case 'E':
    case 'S':
    case 'T':
      SwitchTo(position, PulldownOfInitial(key));
      break;
    default:
      break;
  }
  return MenuStep{};
}

}  // namespace

std::span<const MenuEntry> EntriesOf(Pulldown pulldown) {
  return AllEntries()[static_cast<std::size_t>(pulldown)];
}

const MenuEntry* EntryAt(Pulldown pulldown, int row) {
  for (const MenuEntry& entry : EntriesOf(pulldown)) {
    if (entry.item->row == row)
      return &entry;
  }
  return nullptr;
}

void SwitchTo(MenuPosition& position, Pulldown pulldown) {
  position.pulldown = pulldown;
  // The row is kept if the new pull-down has an item there.
  if (EntryAt(pulldown, position.row) == nullptr)
    position.row = kMenuFirstRow;
}

MenuStep MenuKey(MenuPosition& position, KeyCode key) {
  const Pulldown here = position.pulldown;
  if (here == P::kOptions)
    return OptionsKey(position, key);
  std::span<const MenuEntry> entries = EntriesOf(here);
  switch (key) {
    case key::kEsc:
      return MenuStep{MenuStep::kLeave};
    case key::kEnter:
      if (const MenuEntry* entry = EntryAt(here, position.row))
        return Choose(position, *entry, entry->key);
      return MenuStep{};
    case key::kHome:
      // Needs at least one item in the pull-down.
      position.row = entries.front().item->row;
      return MenuStep{};
    case key::kEnd:
      position.row = entries.back().item->row;
      return MenuStep{};
    case key::kUp:
      StepRow(position, -1);
      return MenuStep{};
    case key::kDown:
      StepRow(position, +1);
      return MenuStep{};
    case key::kTab:
    case key::kShiftTab: {
      const int step = key == key::kTab ? +1 : -1;
      // Miscellaneous moves its highlight first, so the neighbour opens on
      // that row where it has an item.
      if (here == P::kMisc)
        StepRow(position, step);
      SwitchTo(position, NeighbourOf(here, step));
      return MenuStep{};
    }
    case key::kRight:
    case key::kLeft:
      SwitchTo(position, NeighbourOf(here, key == key::kRight ? +1 : -1));
      return MenuStep{};
    default:
      break;
  }
  if (key >= 'A' && key <= 'Z') {
    // Hot letters come before title initials, so a letter that is both chooses the item instead of
    // switching.
    if (const MenuEntry* entry = HotEntry(here, key))
      return Choose(position, *entry, entry->key);
    if (const Pulldown other = PulldownOfInitial(key); other != P::kNone && other != here) {
      SwitchTo(position, other);
      return MenuStep{};
    }
  }
  if (const MenuEntry* entry = OwnKeyEntry(here, key))
    return Choose(position, *entry, key);
  return MenuStep{};
}

void FollowCommand(MenuPosition& position, const Command& command, KeyCode key) {
  std::vector<const MenuItem*> candidates;
  for (const MenuItem& item : command.items) {
    if (HandBackOf(command, item) == key)
      candidates.push_back(&item);
  }
  // No item hands back this key, as with a command's second key, so any of its items will do.
  if (candidates.empty()) {
    for (const MenuItem& item : command.items)
      candidates.push_back(&item);
  }
  if (candidates.empty())
    return;
  for (const MenuItem* item : candidates) {
    if (item->pulldown == position.pulldown && item->row == position.row)
      return;
  }
  position = MenuPosition{candidates.front()->pulldown, candidates.front()->row};
}

}  // namespace tessel
