/*
 * Checks which keys the main screen accepts and how conditions shrink that set. BaseCommandKeys
 * gives the full set, and BuildCommandKeys must give the same set less the keys a condition rules
 * out. Each case turns one condition away from its default and compares whole sets, so a key
 * dropped by mistake fails just like one left in.
 */
#include "browser/command_keys.h"

#include <gtest/gtest.h>

#include <functional>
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
  // Near misses: command letters are held as capitals, so 'a' is absent though 'U' is present, and
  // Alt-Y is the one Alt letter outside the 25.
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
    // Built anew for each case, so the keys taken away by one condition cannot hide a mistake in
    // the next.
    CommandConditions conditions;
    c.set(conditions);
    KeySet expected = base;
    for (KeyCode k : c.removed)
      expected.Remove(k);
    EXPECT_EQ(BuildCommandKeys(conditions), expected) << c.what;
  }
  EXPECT_EQ(BuildCommandKeys(CommandConditions{}), base);
}

}  // namespace
}  // namespace tessel
