/*
 * Works out which keys the main loop offers: a fixed list comes first, then a chain of independent
 * tests, each striking the keys that one failed condition makes useless. The tests only take keys
 * away, so their order does not matter, and a key with several requirements goes as soon as one of
 * them fails. Nothing is remembered between calls, so the set has to be built again whenever a
 * condition changes.
 */
#include "browser/command_keys.h"

namespace tessel {

KeySet BaseCommandKeys() {
  KeySet keys{key::kCtrlB,
              key::kCtrlH,
              key::kTab,
              key::kCtrlK,
              key::kEnter,
              key::kCtrlP,
              key::kCtrlR,
              key::kCtrlS,
              key::kCtrlW,
              key::kCtrlY,
              key::kEsc,
              key::kSpace,
              '+',
              '-',
              'A',
              'C',
              'D',
              'H',
              'I',
              'L',
              'M',
              'N',
              'P',
              'S',
              'T',
              'U',
              key::kCtrlPgUp,
              key::kShiftTab,
              key::kAltQ,
              key::kAltW,
              key::kAltE,
              key::kAltR,
              key::kAltT,
              key::kAltU,
              key::kAltI,
              key::kAltO,
              key::kAltP,
              key::kAltA,
              key::kAltS,
              key::kAltD,
              key::kAltF,
              key::kAltG,
              key::kAltH,
              key::kAltJ,
              key::kAltK,
              key::kAltL,
              key::kAltZ,
              key::kAltX,
              key::kAltC,
              key::kAltV,
              key::kAltB,
              key::kAltN,
              key::kAltM,
              key::kF1,
              key::kF10,
              key::kHome,
              key::kUp,
              key::kPgUp,
              key::kEnd,
              key::kDown,
              key::kPgDn,
              key::kDel,
              key::kAltF4,
              key::kCtrlLeft,
              key::kCtrlRight,
              key::kCtrlEnd,
              key::kCtrlPgDn,
              key::kCtrlHome};
  keys.Add(KeySet::Range('0', '9'));
  return keys;
}

// With the default conditions no test fires and the full base set comes back. If only
// reply_linker_known is false, the result lacks just Alt-L.
KeySet BuildCommandKeys(const CommandConditions& conditions) {
  KeySet keys = BaseCommandKeys();
  if (conditions.help_request_sent)
    keys.Remove(key::kF1);
  if (!conditions.enhanced_keyboard)
    keys.Remove(key::kCtrlK);
  if (!conditions.command_processor) {
    // Alt-B and Alt-L are listed here as well as in their own tests below, so a known editor or
    // reply-linker does not keep them without a command processor.
    keys.Remove(KeySet{key::kAltD, key::kAltL, key::kAltZ, key::kAltB});
  }
  if (conditions.read_only) {
    // The plain letter 'L' and Alt-L are different codes, and both have to be named.
    keys.Remove(KeySet{'L', 'M', key::kAltE, key::kAltR, key::kAltA, key::kAltG, key::kAltJ,
                       key::kAltL, key::kAltV, key::kAltN, key::kDel});
  }
  if (!conditions.editor_known)
    keys.Remove(key::kAltB);
  if (!conditions.reply_linker_known)
    keys.Remove(key::kAltL);
  return keys;
}

}  // namespace tessel
