// The display and the input source of the tests: the display keeps the last
// presented image and records sounds; the input plays a script of keys,
// mouse changes, delays and callbacks against a VirtualClock.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"

namespace tessel {

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(bool monochrome = false) : monochrome_(monochrome) {}

  void Present(const ScreenBuffer& screen) override {
    image_ = screen;
    ++presents_;
  }
  void SetCursor(CursorShape shape, int col, int row) override {
    cursor_ = shape;
    cursor_col_ = col;
    cursor_row_ = row;
  }
  void Sound(SoundEffect effect) override { sounds_.emplace_back(SoundName(effect)); }
  bool Monochrome() const override { return monochrome_; }
  void Suspend() override {
    suspended_ = true;
    ++suspensions_;
  }
  void Resume() override { suspended_ = false; }
  // The transcript keeps the texts as written, "<back N>" for a cursor
  // moved back and "<clear>" for a cleared line.
  void WriteSuspended(std::string_view text, std::uint8_t attr, int back = 0) override {
    suspended_text_ += text;
    suspended_attrs_.emplace_back(std::string(text), attr);
    if (back > 0)
      suspended_text_ += "<back " + std::to_string(back) + ">";
  }
  void ClearSuspendedLine() override { suspended_text_ += "<clear>"; }

  const ScreenBuffer& image() const { return image_; }
  // Text of count cells of a row of the presented image, from col.
  std::string Text(int row, int col = 1, int count = kScreenCols) const {
    return image_.RowText(row, col, count);
  }
  std::uint8_t Attr(int col, int row) const { return image_.At(col, row).attr; }
  // 25 text rows, each followed by a row of attribute digits in hex pairs,
  // so a failed comparison shows where the screen went wrong.
  std::string Dump() const;

  const std::vector<std::string>& sounds() const { return sounds_; }
  void ClearSounds() { sounds_.clear(); }
  int presents() const { return presents_; }
  CursorShape cursor() const { return cursor_; }
  int cursor_col() const { return cursor_col_; }
  int cursor_row() const { return cursor_row_; }
  bool suspended() const { return suspended_; }
  int suspensions() const { return suspensions_; }
  const std::string& suspended_text() const { return suspended_text_; }
  // Each text written while suspended with its attribute.
  const std::vector<std::pair<std::string, std::uint8_t>>& suspended_attrs() const {
    return suspended_attrs_;
  }

 private:
  bool monochrome_;
  ScreenBuffer image_;
  std::vector<std::string> sounds_;
  int presents_ = 0;
  CursorShape cursor_ = CursorShape::kHidden;
  int cursor_col_ = 1;
  int cursor_row_ = 1;
  bool suspended_ = false;
  int suspensions_ = 0;
  std::string suspended_text_;
  std::vector<std::pair<std::string, std::uint8_t>> suspended_attrs_;
};

// Thrown when the program waits without limit for input the script does not
// have: a headless session ends there, and the test inspects what it left.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("input script exhausted") {}
};

class ScriptedInput : public InputSource {
 public:
  explicit ScriptedInput(VirtualClock& clock) : clock_(clock) {}

  // Script building; each call appends to the script. A scripted key is
  // typed when the program next blocks in Wait(), one key per wait, so the
  // flush before a prompt never eats it. Burst() types several keys at once
  // (a held-down key); Typeahead() types a key that is already waiting when
  // the program merely polls (KeyWaiting, TakeKey), to interrupt a scan.
  ScriptedInput& Key(KeyCode code);  // ordinary or extended by code
  ScriptedInput& Char(char c) { return Raw(BiosKey{static_cast<std::uint8_t>(c), 0}); }
  ScriptedInput& Text(std::string_view text);  // ordinary characters
  ScriptedInput& Raw(BiosKey key);
  ScriptedInput& Extended(std::uint8_t scan_code) { return Raw(BiosKey{0, scan_code}); }
  ScriptedInput& Burst(std::initializer_list<KeyCode> codes);
  ScriptedInput& Typeahead(KeyCode code);
  // A typeahead key that lets `polls` polls pass before it is waiting, to
  // interrupt a scan in its middle.
  ScriptedInput& TypeaheadAfterPolls(KeyCode code, int polls);
  ScriptedInput& DelayMs(int ms);  // the next item arrives after ms
  ScriptedInput& Mouse(const MouseState& state);
  ScriptedInput& Then(std::function<void()> callback);  // runs when reached
  // A callback that only a wait reaches, never a poll for a waiting key: it
  // sees the screen of the next prompt, not a scan's first look.
  ScriptedInput& OnWait(std::function<void()> callback);

  bool Wait(int timeout_ms) override;
  std::optional<BiosKey> TakeKey() override;
  bool KeyWaiting() override;
  void Flush() override;

  bool MousePresent() const override { return mouse_present_; }
  void SetMousePresent(bool present) { mouse_present_ = present; }
  MouseState Mouse() const override { return mouse_; }
  void ClearPresses(bool right) override {
    (right ? mouse_.right_presses : mouse_.left_presses) = 0;
  }
  // Parking puts the pointer's reference on the parking cell, as the
  // terminal does (and a PC driver, moving the pointer there): only a state
  // scripted after parking moves it away, so a resting pointer gives one
  // cursor key, not one per read. The real cell stays for clicks.
  void ParkPointer(int col0, int row0) override {
    parked_col0_ = col0;
    parked_row0_ = row0;
    mouse_.col0 = col0;
    mouse_.row0 = row0;
  }
  bool BreakRequested() const override { return break_; }
  // Scripts Control-Break: the next wait reports it.
  ScriptedInput& Break() {
    return Then([this] { break_ = true; });
  }
  bool TerminalGone() override { return gone_; }
  // Takes the next scripted key, as the terminal would read it.
  void ReadKeySuspended() override;
  int suspended_keys() const { return suspended_keys_; }
  // Scripts a hang-up: from the next wait on, the terminal is gone and a
  // break is reported.
  ScriptedInput& HangUp() {
    return Then([this] { gone_ = break_ = true; });
  }
  int parked_col0() const { return parked_col0_; }
  int parked_row0() const { return parked_row0_; }

  bool empty() const { return items_.empty(); }
  int flushes() const { return flushes_; }
  int discarded() const { return discarded_; }

 private:
  struct Item {
    enum Kind { kKey, kDelay, kMouse, kCallback } kind = kKey;
    BiosKey key{};
    bool eager = false;    // released by polling, not only by Wait
    bool grouped = false;  // released together with the key before it
    int polls = 0;         // eager: polls that pass before it is waiting
    bool at_wait = false;  // callback: run by Wait only
    int delay_ms = 0;
    MouseState mouse{};
    std::function<void()> callback;
  };
  // Runs callbacks and mouse changes at the front; true when a key is next.
  // With budget_ms >= 0 delays are consumed only up to that budget.
  bool Settle(int* budget_ms, bool* mouse_changed, bool waiting = true);
  // Moves the front key (and the keys grouped with it) to the typed keys.
  void Release();
  static BiosKey FromCode(KeyCode code);

  VirtualClock& clock_;
  std::deque<Item> items_;
  std::deque<BiosKey> typed_;
  bool mouse_present_ = false;
  MouseState mouse_;
  int parked_col0_ = 0;
  int parked_row0_ = 0;
  int flushes_ = 0;
  int discarded_ = 0;
  bool break_ = false;
  bool gone_ = false;
  int suspended_keys_ = 0;
};

}  // namespace tessel
