/*
 * Checks that the command table, the key set and the menus agree with each other. The key set is
 * tested first, since the table tests then use BaseCommandKeys as their measure: a key has a row
 * in MainCommands exactly when the set holds it, and FindCommand must lead to that row. The later
 * tests walk the same rows for the exit keys, the pull-down each Alt initial opens, and the place
 * and hot letters of the menu items.
 */
#include "browser/command_table.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tessel {
namespace {

TEST(CommandKeysTest, BaseSetHoldsTheListedKeysOnly) {
  const KeySet base = BaseCommandKeys();
  // 10 control keys, Esc, Space, "+", "-", ten digits, 12 letters, 25 Alt
  // letters, Alt-F4, F1, F10, 6 cursor keys, Del, Ctrl-PgUp, Shift-Tab and
  // 5 Ctrl cursor keys.
  EXPECT_EQ(base.Count(), 78u);
  for (KeyCode k : {key::kCtrlB, key::kTab, key::kEnter, key::kEsc, KeyCode{'0'}, KeyCode{'9'},
                    KeyCode{'U'}, key::kAltF4, key::kCtrlHome, key::kCtrlPgUp, key::kShiftTab}) {
    EXPECT_TRUE(base.Has(k)) << int(k);
  }
  // Keys that must stay out of the set; FindCommand is later expected to return null for them as
  // well.
  for (KeyCode k : {KeyCode{'B'}, KeyCode{'a'}, key::kF2, key::kIns, key::kAltY, key::kCtrlA}) {
    EXPECT_FALSE(base.Has(k)) << int(k);
  }
}

TEST(CommandKeysTest, EachConditionTakesItsKeysAway) {
  struct Case {
    const char* what;
    std::function<void(CommandConditions&)> set;
    std::vector<KeyCode> removed;
  };
  // Some keys depend on several conditions: Alt-L goes when there is no command processor, when
  // the base is read-only, or when no reply-linker is known. Each of these must be enough by
  // itself.
  const std::vector<Case> cases = {
      {"help request sent", [](auto& c) { c.help_request_sent = true; }, {key::kF1}},
      {"plain keyboard", [](auto& c) { c.enhanced_keyboard = false; }, {key::kCtrlK}},
      {"no command processor",
       [](auto& c) { c.command_processor = false; },
       {key::kAltD, key::kAltL, key::kAltZ, key::kAltB}},
      {"read-only",
       [](auto& c) { c.read_only = true; },
       {'L', 'M', key::kAltE, key::kAltR, key::kAltA, key::kAltG, key::kAltJ, key::kAltL,
        key::kAltV, key::kAltN, key::kDel}},
      {"no editor", [](auto& c) { c.editor_known = false; }, {key::kAltB}},
      {"no reply-linker", [](auto& c) { c.reply_linker_known = false; }, {key::kAltL}},
  };
  const KeySet base = BaseCommandKeys();
  for (const Case& c : cases) {
    CommandConditions conditions;
    c.set(conditions);
    KeySet expected = base;
    for (KeyCode k : c.removed)
      expected.Remove(k);
    EXPECT_EQ(BuildCommandKeys(conditions), expected) << c.what;
  }
  // With the conditions at their defaults nothing is taken away. The cases above rely on this,
  // because they start from the defaults and change one field.
  EXPECT_EQ(BuildCommandKeys(CommandConditions{}), base);
}

TEST(CommandTableTest, EveryKeyOfTheSetHasExactlyOneRow) {
  std::map<KeyCode, std::string_view> owner;
  for (const Command& command : MainCommands()) {
    EXPECT_FALSE(command.keys.empty()) << command.name;
    for (KeyCode k : command.keys) {
      // emplace keeps the entry already there when a key comes up twice, so it->second names the
      // first row that claimed the key and the message can show both.
      auto [it, fresh] = owner.emplace(k, command.name);
      EXPECT_TRUE(fresh) << int(k) << " claimed by " << it->second << " and " << command.name;
    }
  }
  const KeySet base = BaseCommandKeys();
  // Codes outside the set are tried too: FindCommand must return null for them, and a row it does
  // return must really list the code. The size check after the loop then rules out table keys
  // beyond those in the set.
  for (int k = 0; k < 256; ++k) {
    const KeyCode code = static_cast<KeyCode>(k);
    const Command* command = FindCommand(code);
    EXPECT_EQ(command != nullptr, base.Has(code)) << k;
    if (command != nullptr) {
      EXPECT_NE(std::find(command->keys.begin(), command->keys.end(), code), command->keys.end())
          << k;
    }
  }
  EXPECT_EQ(owner.size(), base.Count());
}

TEST(CommandTableTest, ExitKeysAreOneRowThatEndsTheLoop) {
  for (KeyCode k : {key::kAltQ, key::kAltX, key::kAltF4}) {
    EXPECT_TRUE(IsExitKey(k)) << int(k);
    // The row addresses are compared, so the three keys must share one row and not merely behave
    // alike.
    EXPECT_EQ(FindCommand(k), FindCommand(key::kAltQ));
  }
  int ending = 0;
  for (const Command& command : MainCommands())
    ending += command.ends_loop ? 1 : 0;
  EXPECT_EQ(ending, 1);
  // Esc is in the key set and so has a row, but it must not end the loop.
  EXPECT_FALSE(IsExitKey(key::kEsc));
}

TEST(CommandTableTest, WithShortcutsOffTheMenuInitialsOpenTheirPulldowns) {
  const std::map<KeyCode, Pulldown> expected = {{key::kAltE, Pulldown::kEdit},
                                                {key::kAltT, Pulldown::kTag},
                                                {key::kAltS, Pulldown::kSearch},
                                                {key::kAltF, Pulldown::kFile}};
  for (const Command& command : MainCommands()) {
    // Only the first key of a row is looked up, so a row with one of these four Alt keys must list
    // it first. Any other row must have kNone. front() needs a row with at least one key, which
    // EveryKeyOfTheSetHasExactlyOneRow checks.
    const auto it = expected.find(command.keys.front());
    const Pulldown want = it == expected.end() ? Pulldown::kNone : it->second;
    EXPECT_EQ(command.shortcut_menu, want) << command.name;
  }
}

// The menu side of the table: each pull-down's rows and hot letters are its
// own, and each hot letter is one the item's label marks.
TEST(CommandTableTest, MenuItemsHaveDistinctRowsAndMarkedHotLetters) {
  // The pull-down is part of each entry, so two pull-downs may use the same row or letter, but one
  // pull-down may not use it twice.
  std::set<std::pair<Pulldown, int>> rows;
  std::set<std::pair<Pulldown, char>> hots;
  for (const Command& command : MainCommands()) {
    for (const MenuItem& item : command.items) {
      EXPECT_NE(item.pulldown, Pulldown::kNone) << command.name;
      EXPECT_GE(item.row, 3) << command.name;
      EXPECT_LE(item.row, 20) << command.name;
      EXPECT_TRUE(rows.emplace(item.pulldown, item.row).second)
          << command.name << " row " << item.row;
      const std::string label(item.label.fixed);
      for (char hot : item.hot) {
        EXPECT_TRUE(hots.emplace(item.pulldown, hot).second) << command.name << " " << hot;
        // "Locate previous/next tagged" take P and N without marking them.
        const bool unmarked = command.keys.front() == 'P' || command.keys.front() == 'N';
        // An item with an empty fixed label has no text to search, so only the uniqueness of its
        // hot letters is checked.
        if (!label.empty() && !unmarked) {
          // Only the label is turned into capitals, so the hot letters must be capitals already. A
          // label "~T~ag" becomes "~T~AG", in which the hot letter 'T' is found as "~T~".
          std::string upper;
          for (char c : label)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          EXPECT_NE(upper.find(std::string("~") + hot + "~"), std::string::npos)
              << command.name << " " << hot;
        }
      }
    }
  }
  // File 10, Edit 7, Search 10, Tag 12, Miscellaneous 15.
  EXPECT_EQ(rows.size(), 54u);
}

}  // namespace
}  // namespace tessel
