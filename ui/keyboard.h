// Reading keys: the readers that turn input into KeyCodes, the flush, the
// error beep, the timed wait, the typematic setting, the mouse services and
// the yes/no questions.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/input.h"
#include "platform/keys.h"
#include "ui/screen.h"

namespace tessel {

struct KeyRead {
  KeyCode code = 0;
  bool extended = false;
};

// An ordinary key and an extended one may share a code: a screen that
// tells them apart asks which of the two was read.
inline bool IsKey(const KeyRead& key, KeyCode code) {
  return !key.extended && key.code == code;
}
inline bool IsExtended(const KeyRead& key, KeyCode code) {
  return key.extended && key.code == code;
}

enum class Answer { kYes, kNo, kEsc };

class Keyboard {
 public:
  Keyboard(InputSource& input, Screen& screen);

  void FlushKeyboard();
  void Beep();
  // Flushes, reads until a key of the set comes (others beep), flushes.
  // Ordinary keys are upper-cased (a-z only).
  KeyRead ReadKeyFromSet(const KeySet& keys);
  // ReadKeyFromSet for a set of commands: a typed letter above 127 is no
  // command even where its code is that of an extended key in the set.
  KeyCode ReadCommandFromSet(const KeySet& commands);
  // The mouse-aware reader of the main screen and the menu.
  KeyCode ReadCommandKey(int park_col, int park_row);
  // One key, no flush, case kept; a lone character 0 comes back as 0.
  KeyRead ReadEditKey();
  // Flushes, waits in 500 ms steps until a key or n steps, flushes.
  void WaitForKey(int steps);

  bool EnhancedKeyboard() const { return true; }
  void SetTypematic(bool fast) { fast_typematic_ = fast; }
  bool fast_typematic() const { return fast_typematic_; }

  // Mouse: on when the device has one and neither "-nomouse" nor the
  // setting turned it off.
  bool mouse_enabled() const { return mouse_enabled_; }
  void set_mouse_enabled(bool on) { mouse_enabled_ = on; }
  bool MouseReset();
  void MouseShow() {}
  void MouseHide() {}
  void MouseMoveTo(int col, int row);
  void MousePosition(int* col, int* row) const;
  // True when the pointer cell lies in the rectangle and the left button
  // alone is (or was, since the last look) pressed; clears the press count.
  bool MouseClickIn(int col1, int row1, int col2, int row2);
  // Blocks until a key is waiting (left waiting, false) or MouseClickIn
  // reports a click in the rectangle (true). Callers flush first.
  bool WaitForKeyOrClick(int col1, int row1, int col2, int row2);

  // A yes/no question on the message line. default_yes: "[Y,n]?" (Enter
  // means yes) or "[y,N]?" (Enter means no); Y is always yes. The usual set
  // is Enter, Esc, N, Y (others beep) and Esc gives kEsc. accept_all: every
  // key answers and all but Y and (for "[Y,n]?") Enter mean no, Esc too.
  // The text is shown as given.
  Answer AskYesNo(std::string_view question, bool default_yes, bool accept_all = false);

  // Called when the input reports Control-Break after a wait; the program
  // frame ends the run there ("Control-Break was pressed"), by throwing.
  void set_on_break(std::function<void()> on_break) { on_break_ = std::move(on_break); }

  InputSource& input() { return input_; }
  Screen& screen() { return screen_; }

 private:
  // Presents the live screen, blocks in the input, then checks for a break.
  bool WaitInput(int timeout_ms);
  // The set reader; commands: typed letters above 127 count as outside.
  KeyRead ReadFromSet(const KeySet& keys, bool commands);
  // Calls the break callback when the input reports Control-Break.
  void CheckBreak();
  // The next key, waiting for it without limit.
  BiosKey NextKey();
  // The key the mouse gives in this poll of ReadCommandKey, if any.
  std::optional<KeyCode> MouseKey(int park_col, int park_row);

  InputSource& input_;
  Screen& screen_;
  bool fast_typematic_ = false;
  bool mouse_enabled_ = false;
  std::function<void()> on_break_;
  bool in_break_ = false;
};

}  // namespace tessel
