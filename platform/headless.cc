/*
 * Plays a test's script as if it were a live keyboard and mouse, and turns screens and sounds into
 * text for comparison. Script items queue up in items_; Settle works through the front ones until
 * a key is next, Release moves that key to typed_, and TakeKey hands it out. Wait and KeyWaiting
 * both drive this path but differ in which keys they release. Time passes only by advancing the
 * virtual clock, so delays cost no real time.
 */
#include "platform/headless.h"

#include <cstdio>

namespace tessel {

const char* SoundName(SoundEffect effect) {
  switch (effect) {
    case SoundEffect::kBeep:
      return "beep";
    case SoundEffect::kAlarm:
      return "alarm";
    case SoundEffect::kNoise:
      return "noise";
  }
  return "?";
}

std::string HeadlessDisplay::Dump() const {
  std::string out;
  // Two hex digits and the terminating zero.
  char hex[3];
  for (int row = 1; row <= kScreenRows; ++row) {
    out += image_.RowText(row);
    out += '\n';
    for (int col = 1; col <= kScreenCols; ++col) {
      std::snprintf(hex, sizeof hex, "%02X", image_.At(col, row).attr);
      out += hex;
    }
    out += '\n';
  }
  return out;
}

// A character of 0 marks an extended key. Code 200 becomes scan 72 (Up), while code 134 becomes
// scan 128, which plain subtraction of 128 could not reach.
BiosKey ScriptedInput::FromCode(KeyCode code) {
  if (code < 128)
    return BiosKey{code, 0};
  // The reverse of ExtendedCode: codes 134-140 come from scans 128-134.
  if (code >= 134 && code <= 140)
    return BiosKey{0, static_cast<std::uint8_t>(code - 6)};
  return BiosKey{0, static_cast<std::uint8_t>(code - 128)};
}

ScriptedInput& ScriptedInput::Key(KeyCode code) {
  return Raw(FromCode(code));
}

ScriptedInput& ScriptedInput::Burst(std::initializer_list<KeyCode> codes) {
  bool first = true;
  for (KeyCode code : codes) {
    Raw(FromCode(code));
    // The first key stays ungrouped, or it would be released along with a key scripted before the
    // burst.
    items_.back().grouped = !first;
    first = false;
  }
  return *this;
}

ScriptedInput& ScriptedInput::Typeahead(KeyCode code) {
  Raw(FromCode(code));
  items_.back().eager = true;
  return *this;
}

ScriptedInput& ScriptedInput::TypeaheadAfterPolls(KeyCode code, int polls) {
  Typeahead(code);
  items_.back().polls = polls;
  return *this;
}

ScriptedInput& ScriptedInput::Text(std::string_view text) {
  for (char c : text)
    Char(c);
  return *this;
}

ScriptedInput& ScriptedInput::Raw(BiosKey key) {
  Item item;
  item.kind = Item::kKey;
  item.key = key;
  items_.push_back(std::move(item));
  return *this;
}

ScriptedInput& ScriptedInput::DelayMs(int ms) {
  Item item;
  item.kind = Item::kDelay;
  item.delay_ms = ms;
  items_.push_back(std::move(item));
  return *this;
}

ScriptedInput& ScriptedInput::Mouse(const MouseState& state) {
  Item item;
  item.kind = Item::kMouse;
  item.mouse = state;
  items_.push_back(std::move(item));
  return *this;
}

ScriptedInput& ScriptedInput::Then(std::function<void()> callback) {
  Item item;
  item.kind = Item::kCallback;
  item.callback = std::move(callback);
  items_.push_back(std::move(item));
  return *this;
}

ScriptedInput& ScriptedInput::OnWait(std::function<void()> callback) {
  Then(std::move(callback));
  items_.back().at_wait = true;
  return *this;
}

bool ScriptedInput::Settle(int* budget_ms, bool* mouse_changed, bool waiting) {
  while (!items_.empty()) {
    Item& front = items_.front();
    switch (front.kind) {
      case Item::kKey:
        return true;
      case Item::kMouse:
        // Scripts give the pointer cell; a test device is the driver itself.
        mouse_ = front.mouse;
        mouse_.cell_col0 = mouse_.col0;
        mouse_.cell_row0 = mouse_.row0;
        items_.pop_front();
        *mouse_changed = true;
        // Stopping here lets each wait report one mouse change, even when several are scripted in
        // a row.
        return false;
      case Item::kCallback: {
        if (front.at_wait && !waiting)
          return false;
        // Taken off the script before it runs, so a callback that polls the input or adds items
        // does not meet itself again.
        auto callback = std::move(front.callback);
        items_.pop_front();
        callback();
        break;
      }
      case Item::kDelay:
        // A delay longer than the budget is only shortened: with 50 ms left of an 80 ms delay, the
        // clock moves 50 and 30 remain for the next wait. A negative budget has no limit and
        // consumes delays whole.
        if (budget_ms != nullptr && *budget_ms >= 0 && *budget_ms < front.delay_ms) {
          front.delay_ms -= *budget_ms;
          clock_.Advance(static_cast<std::uint64_t>(*budget_ms));
          *budget_ms = 0;
          return false;
        }
        clock_.Advance(static_cast<std::uint64_t>(front.delay_ms));
        if (budget_ms != nullptr && *budget_ms >= 0)
          *budget_ms -= front.delay_ms;
        items_.pop_front();
        break;
    }
  }
  return false;
}

// The front item must be a key, which a true result from Settle guarantees.
void ScriptedInput::Release() {
  typed_.push_back(items_.front().key);
  items_.pop_front();
  while (!items_.empty() && items_.front().kind == Item::kKey && items_.front().grouped) {
    typed_.push_back(items_.front().key);
    items_.pop_front();
  }
}

bool ScriptedInput::Wait(int timeout_ms) {
  if (!typed_.empty())
    return true;
  int budget = timeout_ms;
  bool mouse_changed = false;
  if (Settle(&budget, &mouse_changed)) {
    Release();
    return true;
  }
  if (mouse_changed)
    return true;
  if (!items_.empty())
    return false;  // a delay used up the budget
  if (timeout_ms < 0)
    throw ScriptExhausted();
  // Only the rest of the timeout is left to pass: after a 30 ms delay in a 100 ms wait, this adds
  // 70.
  clock_.Advance(static_cast<std::uint64_t>(budget));
  return false;
}

std::optional<BiosKey> ScriptedInput::TakeKey() {
  if (!KeyWaiting())
    return std::nullopt;
  BiosKey key = typed_.front();
  typed_.pop_front();
  return key;
}

bool ScriptedInput::KeyWaiting() {
  if (!typed_.empty())
    return true;
  int budget = 0;
  bool mouse_changed = false;
  // With a budget of 0 a poll cannot get past a pending delay, and a key that is not eager stays
  // in the script until Wait releases it.
  if (Settle(&budget, &mouse_changed, false) && items_.front().eager) {
    // With polls at 2, two polls find nothing and the third gets the key. TakeKey polls through
    // here too, so it also counts.
    if (items_.front().polls > 0) {
      --items_.front().polls;
      return false;
    }
    Release();
    return true;
  }
  return false;
}

void ScriptedInput::Flush() {
  ++flushes_;
  // Only released keys are discarded; those still in the script survive.
  discarded_ += static_cast<int>(typed_.size());
  typed_.clear();
}

void ScriptedInput::ReadKeySuspended() {
  if (gone_)
    return;
  // Wait may return for a mouse change alone, hence the loop. If the script runs out first,
  // ScriptExhausted leaves from here and no key is counted.
  while (!TakeKey())
    Wait(-1);
  ++suspended_keys_;
}

}  // namespace tessel
