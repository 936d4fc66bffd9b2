// Key codes: one byte per key. Ordinary keys are their code page 437
// character; an extended key with BIOS scan code s is 128 + s (s < 128) or
// s + 6 (128 <= s <= 140). Inputs arrive as BIOS-style pairs so the readers
// of the keyboard layer can apply their own rules to scan codes.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace tessel {

using KeyCode = std::uint8_t;

// One key as the PC BIOS reports it: ch == 0 marks an extended key whose
// meaning is in scan.
struct BiosKey {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  bool extended() const { return ch == 0; }
  bool operator==(const BiosKey&) const = default;
};

// The code of an extended key's scan code; 0 when the scan code has none
// (above 140).
constexpr KeyCode ExtendedCode(std::uint8_t scan) {
  if (scan < 128)
    return static_cast<KeyCode>(128 + scan);
  if (scan <= 140)
    return static_cast<KeyCode>(scan + 6);
  return 0;
}

namespace key {
inline constexpr KeyCode kCtrlA = 1;
inline constexpr KeyCode kCtrlB = 2;
inline constexpr KeyCode kCtrlC = 3;
inline constexpr KeyCode kCtrlD = 4;
inline constexpr KeyCode kCtrlE = 5;
inline constexpr KeyCode kCtrlF = 6;
inline constexpr KeyCode kCtrlG = 7;
inline constexpr KeyCode kBackspace = 8;  // also Ctrl-H
inline constexpr KeyCode kCtrlH = 8;
inline constexpr KeyCode kTab = 9;  // also Ctrl-I
inline constexpr KeyCode kCtrlJ = 10;
inline constexpr KeyCode kCtrlK = 11;
inline constexpr KeyCode kCtrlL = 12;
inline constexpr KeyCode kEnter = 13;  // also Ctrl-M
inline constexpr KeyCode kCtrlN = 14;
inline constexpr KeyCode kCtrlO = 15;
inline constexpr KeyCode kCtrlP = 16;
inline constexpr KeyCode kCtrlQ = 17;
inline constexpr KeyCode kCtrlR = 18;
inline constexpr KeyCode kCtrlS = 19;
inline constexpr KeyCode kCtrlT = 20;
inline constexpr KeyCode kCtrlU = 21;
inline constexpr KeyCode kCtrlV = 22;
inline constexpr KeyCode kCtrlW = 23;
inline constexpr KeyCode kCtrlX = 24;
inline constexpr KeyCode kCtrlY = 25;
inline constexpr KeyCode kCtrlZ = 26;
inline constexpr KeyCode kEsc = 27;
inline constexpr KeyCode kCtrlBackslash = 28;
inline constexpr KeyCode kSpace = 32;

inline constexpr KeyCode kCtrlPgUp = 138;  // scan 132
inline constexpr KeyCode kAlt9 = 134;      // scan 128
inline constexpr KeyCode kAlt0 = 135;      // scan 129
inline constexpr KeyCode kF11 = 139;       // scan 133
inline constexpr KeyCode kF12 = 140;       // scan 134
inline constexpr KeyCode kShiftTab = 143;  // scan 15
inline constexpr KeyCode kAltQ = 144;
inline constexpr KeyCode kAltW = 145;
inline constexpr KeyCode kAltE = 146;
inline constexpr KeyCode kAltR = 147;
inline constexpr KeyCode kAltT = 148;
inline constexpr KeyCode kAltY = 149;
inline constexpr KeyCode kAltU = 150;
inline constexpr KeyCode kAltI = 151;
inline constexpr KeyCode kAltO = 152;
inline constexpr KeyCode kAltP = 153;
inline constexpr KeyCode kAltA = 158;
inline constexpr KeyCode kAltS = 159;
inline constexpr KeyCode kAltD = 160;
inline constexpr KeyCode kAltF = 161;
inline constexpr KeyCode kAltG = 162;
inline constexpr KeyCode kAltH = 163;
inline constexpr KeyCode kAltJ = 164;
inline constexpr KeyCode kAltK = 165;
inline constexpr KeyCode kAltL = 166;
inline constexpr KeyCode kAltZ = 172;
inline constexpr KeyCode kAltX = 173;
inline constexpr KeyCode kAltC = 174;
inline constexpr KeyCode kAltV = 175;
inline constexpr KeyCode kAltB = 176;
inline constexpr KeyCode kAltN = 177;
inline constexpr KeyCode kAltM = 178;
inline constexpr KeyCode kF1 = 187;  // F1..F10: 187..196 (scan 59..68)
inline constexpr KeyCode kF2 = 188;
inline constexpr KeyCode kF3 = 189;
inline constexpr KeyCode kF4 = 190;
inline constexpr KeyCode kF5 = 191;
inline constexpr KeyCode kF6 = 192;
inline constexpr KeyCode kF7 = 193;
inline constexpr KeyCode kF8 = 194;
inline constexpr KeyCode kF9 = 195;
inline constexpr KeyCode kF10 = 196;
inline constexpr KeyCode kHome = 199;
inline constexpr KeyCode kUp = 200;
inline constexpr KeyCode kPgUp = 201;
inline constexpr KeyCode kLeft = 203;
inline constexpr KeyCode kRight = 205;
inline constexpr KeyCode kEnd = 207;
inline constexpr KeyCode kDown = 208;
inline constexpr KeyCode kPgDn = 209;
inline constexpr KeyCode kIns = 210;
inline constexpr KeyCode kDel = 211;
inline constexpr KeyCode kShiftF1 = 212;  // Shift-F1..F10: 212..221
inline constexpr KeyCode kCtrlF1 = 222;   // Ctrl-F1..F10: 222..231
inline constexpr KeyCode kAltF1 = 232;    // Alt-F1..F10: 232..241
inline constexpr KeyCode kAltF4 = 235;
inline constexpr KeyCode kCtrlLeft = 243;
inline constexpr KeyCode kCtrlRight = 244;
inline constexpr KeyCode kCtrlEnd = 245;
inline constexpr KeyCode kCtrlPgDn = 246;
inline constexpr KeyCode kCtrlHome = 247;
inline constexpr KeyCode kAlt1 = 248;  // Alt-1..Alt-8: 248..255 (scan 120..127)
}  // namespace key

// BIOS scan codes of the keys the decoder produces as extended keys.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10: 59..68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
inline constexpr std::uint8_t kShiftF1 = 84;
inline constexpr std::uint8_t kCtrlF1 = 94;
inline constexpr std::uint8_t kAltF1 = 104;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPgDn = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kAlt1 = 120;  // Alt-1..Alt-0: 120..129
inline constexpr std::uint8_t kCtrlPgUp = 132;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace scan

// A set of accepted key codes, the form in which every reader is told which
// keys it takes.
class KeySet {
 public:
  KeySet() = default;
  KeySet(std::initializer_list<KeyCode> codes) {
    for (KeyCode c : codes)
      bits_.set(c);
  }
  static KeySet All() {  // codes 1-255
    KeySet s;
    s.bits_.set();
    s.bits_.reset(0);
    return s;
  }
  static KeySet Range(KeyCode from, KeyCode to) {
    KeySet s;
    for (int c = from; c <= to; ++c)
      s.bits_.set(static_cast<std::size_t>(c));
    return s;
  }
  bool Has(KeyCode c) const { return bits_.test(c); }
  KeySet& Add(KeyCode c) {
    bits_.set(c);
    return *this;
  }
  KeySet& Remove(KeyCode c) {
    bits_.reset(c);
    return *this;
  }
  KeySet& Add(const KeySet& other) {
    bits_ |= other.bits_;
    return *this;
  }
  KeySet& Remove(const KeySet& other) {
    bits_ &= ~other.bits_;
    return *this;
  }
  std::size_t Count() const { return bits_.count(); }
  bool operator==(const KeySet&) const = default;

 private:
  std::bitset<256> bits_;
};

}  // namespace tessel
