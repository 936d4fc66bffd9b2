// The command key set of the main screen: the fixed base set and the rules
// that take keys out of it when their commands cannot work.
#pragma once

#include "platform/keys.h"

namespace tessel {

// What decides which commands are offered; rebuilt at the start of the main
// screen and after every change of the access mode.
struct CommandConditions {
  bool help_request_sent = false;  // F1 works once per run
  bool enhanced_keyboard = true;   // Ctrl-K needs a settable repeat rate
  bool command_processor = true;   // a command processor to run children
  bool read_only = false;          // nothing that writes to the base
  bool editor_known = true;        // an external editor was found or set
  bool reply_linker_known = true;  // an external reply-linker was found or set
};

// Every key the main loop knows, before any rule takes keys away.
KeySet BaseCommandKeys();

// The base set reduced by the conditions.
KeySet BuildCommandKeys(const CommandConditions& conditions);

// Alt-Q, Alt-X and Alt-F4 end the main loop.
inline bool IsExitKey(KeyCode code) {
  return code == key::kAltQ || code == key::kAltX || code == key::kAltF4;
}

}  // namespace tessel
