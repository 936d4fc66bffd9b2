// Key readers on top of the input seam. Every reader shows the live screen
// before it blocks, blocks only inside InputSource::Wait (no polling loops),
// and checks for Control-Break after each wait.
#include "ui/keyboard.h"

namespace tessel {

namespace {

constexpr int kStepMs = 500;
constexpr int kButtonSettleMs = 200;

KeyCode UpperCase(std::uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<KeyCode>(ch - 'a' + 'A') : ch;
}

// Scan codes the command reader passes on; the others (Esc, digits and
// Backspace reported as extended, punctuation, shift keys, keypad oddities)
// are ignored.
bool CommandScan(std::uint8_t s) {
  return s == 15 || (s >= 16 && s <= 25) || (s >= 30 && s <= 38) || (s >= 44 && s <= 50) ||
         (s >= 59 && s <= 68) || (s >= 71 && s <= 73) || s == 75 || s == 77 ||
         (s >= 79 && s <= 140);
}

// Letters above 127 share their codes with the extended keys (90h would read
// as Alt-Q): typed text is never a command.
bool TypedHighLetter(const BiosKey& key) {
  return !key.extended() && key.ch > 127;
}

}  // namespace

Keyboard::Keyboard(InputSource& input, Screen& screen) : input_(input), screen_(screen) {}

void Keyboard::FlushKeyboard() {
  input_.Flush();
}

void Keyboard::Beep() {
  screen_.display().Sound(SoundEffect::kBeep);
}

bool Keyboard::WaitInput(int timeout_ms) {
  screen_.Present();
  const bool woke = input_.Wait(timeout_ms);
  CheckBreak();
  return woke;
}

void Keyboard::CheckBreak() {
  // The callback ends the run; should it read keys itself, its own waits
  // must not call it again.
  if (input_.BreakRequested() && on_break_ && !in_break_) {
    struct Reentry {
      bool& flag;
      ~Reentry() { flag = false; }
    } reentry{in_break_};
    in_break_ = true;
    on_break_();
  }
}

BiosKey Keyboard::NextKey() {
  for (;;) {
    if (std::optional<BiosKey> key = input_.TakeKey())
      return *key;
    WaitInput(-1);
  }
}

KeyRead Keyboard::ReadFromSet(const KeySet& keys, bool commands) {
  FlushKeyboard();
  KeyRead read;
  for (;;) {
    const BiosKey key = NextKey();
    read.extended = key.extended();
    read.code = read.extended ? ExtendedCode(key.scan) : UpperCase(key.ch);
    if (keys.Has(read.code) && !(commands && TypedHighLetter(key)))
      break;
    Beep();
  }
  FlushKeyboard();
  return read;
}

KeyRead Keyboard::ReadKeyFromSet(const KeySet& keys) {
  return ReadFromSet(keys, false);
}

KeyCode Keyboard::ReadCommandFromSet(const KeySet& commands) {
  return ReadFromSet(commands, true).code;
}

std::optional<KeyCode> Keyboard::MouseKey(int park_col, int park_row) {
  // Asking for keys makes the device read what it has received, so the
  // mouse state below is current (a button released meanwhile is up).
  input_.KeyWaiting();
  const MouseState m = input_.Mouse();
  // A click that came and went between two looks still counts as pressed.
  const bool left = m.left || m.left_presses > 0;
  const bool right = m.right || m.right_presses > 0;
  std::optional<KeyCode> code;
  if (left != right) {
    code = left ? key::kEnter : key::kEsc;
    // Let the button settle, then forget the presses it left behind. A held
    // button repeats without waiting for input, so show the screen first.
    screen_.Present();
    screen_.clock().SleepMs(kButtonSettleMs);
    input_.ClearPresses(right);
  } else if (left && right) {
    // A chord gives no key; its presses are used up, or they would make
    // every later single click look like a chord too.
    input_.ClearPresses(false);
    input_.ClearPresses(true);
  }
  // Moving the pointer away from the parking cell gives a cursor key; the
  // thresholds compare the 0-based pointer cell with the 1-based parking cell.
  if (m.row0 - park_row >= 2) {
    code = key::kDown;
  } else if (park_row - m.row0 >= 2) {
    code = key::kUp;
  } else if (m.col0 - park_col > 3) {
    code = key::kRight;
  } else if (park_col - m.col0 > 3) {
    code = key::kLeft;
  }
  return code;
}

KeyCode Keyboard::ReadCommandKey(int park_col, int park_row) {
  const bool mouse = MouseReset();
  if (mouse)
    input_.ParkPointer(park_col - 1, park_row - 1);
  KeyCode code = 0;
  for (;;) {
    // A held button gives keys without a wait: the break must still end
    // the run (a terminal that hung up never reports the release).
    CheckBreak();
    if (mouse) {
      if (std::optional<KeyCode> from_mouse = MouseKey(park_col, park_row)) {
        code = *from_mouse;
        break;
      }
    }
    if (std::optional<BiosKey> key = input_.TakeKey()) {
      if (!key->extended()) {
        if (TypedHighLetter(*key)) {
          Beep();
          continue;
        }
        code = UpperCase(key->ch);
        break;
      }
      if (CommandScan(key->scan)) {
        code = ExtendedCode(key->scan);
        break;
      }
      continue;  // an ignored scan code: read the next key
    }
    WaitInput(-1);
  }
  // A held-down key must not pile up commands.
  if (input_.KeyWaiting())
    input_.TakeKey();
  return code;
}

KeyRead Keyboard::ReadEditKey() {
  const BiosKey key = NextKey();
  if (!key.extended())
    return KeyRead{key.ch, false};
  if (key.scan == 0)
    return KeyRead{0, false};  // a lone character 0
  return KeyRead{ExtendedCode(key.scan), true};
}

void Keyboard::WaitForKey(int steps) {
  FlushKeyboard();
  Clock& clock = screen_.clock();
  const std::uint64_t start = clock.MonotonicMs();
  for (int step = 1; step <= steps; ++step) {
    const std::uint64_t end = start + static_cast<std::uint64_t>(step) * kStepMs;
    bool key = false;
    for (std::uint64_t now = clock.MonotonicMs(); now < end; now = clock.MonotonicMs()) {
      WaitInput(static_cast<int>(end - now));
      if (input_.KeyWaiting()) {
        key = true;
        break;
      }
    }
    if (key) {
      // The key ends the wait at the end of the step it came in.
      const std::uint64_t now = clock.MonotonicMs();
      if (now < end)
        clock.SleepMs(static_cast<int>(end - now));
      break;
    }
  }
  FlushKeyboard();
}

bool Keyboard::MouseReset() {
  return mouse_enabled_ && input_.MousePresent();
}

void Keyboard::MouseMoveTo(int col, int row) {
  if (mouse_enabled_)
    input_.ParkPointer(col - 1, row - 1);
}

void Keyboard::MousePosition(int* col, int* row) const {
  const MouseState m = input_.Mouse();
  *col = m.cell_col0 + 1;
  *row = m.cell_row0 + 1;
}

bool Keyboard::MouseClickIn(int col1, int row1, int col2, int row2) {
  if (!MouseReset())
    return false;
  input_.KeyWaiting();  // brings the mouse state up to date
  const MouseState m = input_.Mouse();
  const int col = m.cell_col0 + 1;
  const int row = m.cell_row0 + 1;
  const bool inside = col >= col1 && col <= col2 && row >= row1 && row <= row2;
  // A click that came and went since the last look counts as well. Asking
  // resets the left button's press count, as the driver's query does, so
  // one click is reported once.
  const bool left_alone = (m.left || m.left_presses > 0) && !m.right;
  input_.ClearPresses(false);
  return inside && left_alone;
}

bool Keyboard::WaitForKeyOrClick(int col1, int row1, int col2, int row2) {
  for (;;) {
    if (input_.KeyWaiting())
      return false;
    if (MouseClickIn(col1, row1, col2, row2))
      return true;
    WaitInput(-1);
  }
}

Answer Keyboard::AskYesNo(std::string_view question, bool default_yes, bool accept_all) {
  screen_.ShowMessage(question);
  const KeySet keys = accept_all ? KeySet::All() : KeySet{key::kEnter, key::kEsc, 'N', 'Y'};
  const KeyCode code = ReadKeyFromSet(keys).code;
  if (code == 'Y')
    return Answer::kYes;
  if (code == key::kEnter)
    return default_yes ? Answer::kYes : Answer::kNo;
  if (code == key::kEsc && !accept_all)
    return Answer::kEsc;
  return Answer::kNo;
}

}  // namespace tessel
