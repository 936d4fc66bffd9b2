#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/cp437.h"

namespace tessel {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
// Ctrl-\, the terminal's quit key, stands in for the PC's Ctrl-Break.
constexpr std::uint8_t kBreakByte = 0x1C;
// Longer unfinished sequences are garbage; the rest of one is skipped.
constexpr std::size_t kMaxHeld = 32;

// Keys that the terminal names in its sequences, before modifiers.
enum Term : std::uint8_t {
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kIns,
  kDel,
  kPgUp,
  kPgDn,
  kCenter,
  kBackTab,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kTermCount
};

// Modifier bits as xterm counts them (its parameter is 1 + these bits).
enum Mod : unsigned { kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8 };

// The BIOS scan codes of a key alone and with Shift, Ctrl and Alt; 0 where a
// PC keyboard gives nothing.
struct Scans {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr std::array<Scans, kTermCount> kScans = {{
    {72, 72, 141, 152},    // Up
    {80, 80, 145, 160},    // Down
    {77, 77, 116, 157},    // Right
    {75, 75, 115, 155},    // Left
    {71, 71, 119, 151},    // Home
    {79, 79, 117, 159},    // End
    {82, 82, 146, 162},    // Ins
    {83, 83, 147, 163},    // Del
    {73, 73, 132, 153},    // PgUp
    {81, 81, 118, 161},    // PgDn
    {76, 76, 143, 0},      // keypad 5
    {15, 15, 148, 165},    // Shift-Tab (back tab)
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
}};

// Final bytes that name a key by themselves: CSI X, CSI 1;m X, SS3 X.
struct FinalKey {
  std::uint8_t final;
  Term key;
};
// E and G are keypad 5 (xterm, Linux console).
constexpr std::array<FinalKey, 13> kFinalKeys = {{
    {'G', kCenter},
    {'A', kUp},
    {'B', kDown},
    {'C', kRight},
    {'D', kLeft},
    {'H', kHome},
    {'F', kEnd},
    {'E', kCenter},
    {'Z', kBackTab},
    {'P', kF1},
    {'Q', kF2},
    {'R', kF3},
    {'S', kF4},
}};

// rxvt's Ctrl-arrows (SS3 a..d) and Shift-arrows (CSI a..d).
constexpr std::array<FinalKey, 4> kRxvtArrows = {{
    {'a', kUp},
    {'b', kDown},
    {'c', kRight},
    {'d', kLeft},
}};

// CSI n ~ (and rxvt's ^ $ @ endings): VT220 editing keys, rxvt's Home/End,
// function keys; 25-34 are Shift-F3..F10 on the Linux console and rxvt.
struct NumberKey {
  int number;
  Term key;
  unsigned implied = 0;
};
constexpr std::array<NumberKey, 28> kNumberKeys = {{
    {1, kHome},        {2, kIns},         {3, kDel},          {4, kEnd},         {5, kPgUp},
    {6, kPgDn},        {7, kHome},        {8, kEnd},          {11, kF1},         {12, kF2},
    {13, kF3},         {14, kF4},         {15, kF5},          {17, kF6},         {18, kF7},
    {19, kF8},         {20, kF9},         {21, kF10},         {23, kF11},        {24, kF12},
    {25, kF3, kShift}, {26, kF4, kShift}, {28, kF5, kShift},  {29, kF6, kShift}, {31, kF7, kShift},
    {32, kF8, kShift}, {33, kF9, kShift}, {34, kF10, kShift},
}};

// The keypad in application mode (SS3 final byte -> character).
struct KeypadKey {
  std::uint8_t final;
  std::uint8_t ch;
};
constexpr std::array<KeypadKey, 18> kKeypadKeys = {{
    {'M', 13},
    {'X', '='},
    {'j', '*'},
    {'k', '+'},
    {'l', ','},
    {'m', '-'},
    {'n', '.'},
    {'o', '/'},
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
}};

// Alt + a printable character: the scan code of that key on a US PC
// keyboard. Shift does not change an Alt key's scan code, so both characters
// of a key give the same code.
constexpr std::array<std::uint8_t, 128> kAltScans = [] {
  std::array<std::uint8_t, 128> t{};
  auto row = [&t](std::string_view keys, std::uint8_t first) {
    for (char c : keys)
      t[static_cast<unsigned char>(c)] = first++;
  };
  row("qwertyuiop[]", 16);
  row("QWERTYUIOP{}", 16);
  row("asdfghjkl;'`", 30);
  row("ASDFGHJKL:\"~", 30);
  row("\\zxcvbnm,./", 43);
  row("|ZXCVBNM<>?", 43);
  row("1234567890-=", 120);
  row("!@#$%^&*()_+", 120);
  return t;
}();

enum class Verdict { kNeedMore, kEmit, kDrop };

// What the bytes at the front of the held input make: an event of length
// bytes, bytes to drop, or nothing yet.
struct Step {
  Verdict verdict = Verdict::kNeedMore;
  std::size_t length = 0;
  InputEvent event{};
};

using Bytes = std::span<const std::uint8_t>;

Step NeedMore() {
  return Step{};
}
Step Drop(std::size_t length) {
  return Step{Verdict::kDrop, length, {}};
}
Step Emit(std::size_t length, InputEvent event) {
  return Step{Verdict::kEmit, length, event};
}
Step EmitKey(std::size_t length, std::uint8_t ch, std::uint8_t scan) {
  InputEvent event;
  event.key = BiosKey{ch, scan};
  return Emit(length, event);
}
Step EmitExtended(std::size_t length, std::uint8_t scan) {
  return EmitKey(length, 0, scan);
}

// A key with its modifiers as the PC reports it; Alt wins over Ctrl, Ctrl
// over Shift, as in the BIOS.
Step EmitTermKey(std::size_t length, Term key, unsigned mods) {
  const Scans& s = kScans[key];
  std::uint8_t scan = (mods & (kAlt | kMeta)) ? s.alt
                      : (mods & kCtrl)        ? s.ctrl
                      : (mods & kShift)       ? s.shift
                                              : s.plain;
  if (scan == 0)
    return Drop(length);
  return EmitExtended(length, scan);
}

// xterm's modifier parameter (1 + bits); 0 or 1 mean none.
unsigned ModsOf(int parameter) {
  if (parameter < 2 || parameter > 16)
    return 0;
  return static_cast<unsigned>(parameter - 1);
}

// Numeric parameters "a;b;c"; an empty field is 0. False on anything else
// (sub-parameters with ':' included).
bool ParseNumbers(Bytes params, std::vector<int>* out) {
  out->clear();
  if (params.empty())
    return true;
  int value = 0;
  for (std::uint8_t c : params) {
    if (c == ';') {
      out->push_back(value);
      value = 0;
    } else if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 99999);
    } else {
      return false;
    }
  }
  out->push_back(value);
  return true;
}

MouseReport::Button ButtonOf(int code, bool* motion) {
  *motion = (code & 32) != 0;
  int low = code & 3;
  if (code & 128)
    return MouseReport::Button::kNone;  // buttons 8-11
  if (code & 64) {
    return low == 0   ? MouseReport::Button::kWheelUp
           : low == 1 ? MouseReport::Button::kWheelDown
                      : MouseReport::Button::kNone;
  }
  static constexpr MouseReport::Button kButtons[] = {
      MouseReport::Button::kLeft, MouseReport::Button::kMiddle, MouseReport::Button::kRight,
      MouseReport::Button::kNone};
  return kButtons[low];
}

// A mouse report; x and y are the terminal's 1-based cell.
Step EmitMouse(std::size_t length, int code, int x, int y, bool press) {
  InputEvent event;
  event.kind = InputEvent::Kind::kMouse;
  event.mouse.button = ButtonOf(code, &event.mouse.motion);
  event.mouse.col0 = std::max(x - 1, 0);
  event.mouse.row0 = std::max(y - 1, 0);
  // Legacy reports say "released" with button 3 and do not say which one.
  event.mouse.press = press && !(event.mouse.button == MouseReport::Button::kNone &&
                                 !event.mouse.motion && (code & 64) == 0);
  return Emit(length, event);
}

// A UTF-8 character starting at in[start]; a key when CP437 has it as a
// printable byte above ASCII. Glyphs of control bytes (a pasted smiley is
// U+263A, CP437 01h) are dropped so they never act as control keys.
Step ParseUtf8(Bytes in, std::size_t start) {
  std::uint8_t lead = in[start];
  std::size_t n = (lead >= 0xC2 && lead <= 0xDF)   ? 2
                  : (lead >= 0xE0 && lead <= 0xEF) ? 3
                  : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                   : 0;
  if (n == 0)
    return Drop(start + 1);  // not a lead byte
  char32_t cp = lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if (start + k >= in.size())
      return NeedMore();
    std::uint8_t c = in[start + k];
    if ((c & 0xC0) != 0x80)
      return Drop(start + k);  // sequence broken off
    cp = (cp << 6) | (c & 0x3F);
  }
  std::size_t length = start + n;
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
    return Drop(length);  // overlong or beyond Unicode
  }
  if (cp >= 0xD800 && cp <= 0xDFFF)
    return Drop(length);  // surrogate
  std::optional<std::uint8_t> byte = UnicodeToCp437(cp);
  if (!byte || *byte < 0x80)
    return Drop(length);
  return EmitKey(length, *byte, 0);
}

// A complete CSI sequence in[0, length): its parameter bytes, private marker,
// final byte.
Step CsiEvent(Bytes in, std::size_t length, std::uint8_t marker, Bytes params, bool intermediates,
              std::uint8_t final, unsigned mods) {
  std::vector<int> nums;
  bool numeric = ParseNumbers(params, &nums);
  if (marker == '<' && (final == 'M' || final == 'm')) {  // SGR mouse
    if (!numeric || nums.size() != 3)
      return Drop(length);
    return EmitMouse(length, nums[0], nums[1], nums[2], final == 'M');
  }
  if (marker != 0 || intermediates || !numeric)
    return Drop(length);
  if (final == 'M') {
    if (nums.empty()) {  // X10 mouse: three raw bytes follow
      if (in.size() < length + 3)
        return NeedMore();
      return EmitMouse(length + 3, in[length] - 32, in[length + 1] - 32, in[length + 2] - 32, true);
    }
    if (nums.size() == 3)
      return EmitMouse(length, nums[0] - 32, nums[1], nums[2], true);
    return Drop(length);
  }
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (nums.empty() || nums.size() > 2)
      return Drop(length);
    auto it = std::find_if(kNumberKeys.begin(), kNumberKeys.end(),
                           [&](const NumberKey& k) { return k.number == nums[0]; });
    if (it == kNumberKeys.end())
      return Drop(length);
    unsigned m = mods | it->implied | (nums.size() == 2 ? ModsOf(nums[1]) : 0);
    if (final == '^')
      m |= kCtrl;
    if (final == '$')
      m |= kShift;
    if (final == '@')
      m |= kCtrl | kShift;
    return EmitTermKey(length, it->key, m);
  }
  auto arrow = std::find_if(kRxvtArrows.begin(), kRxvtArrows.end(),
                            [&](const FinalKey& k) { return k.final == final; });
  if (arrow != kRxvtArrows.end() && nums.empty())
    return EmitTermKey(length, arrow->key, kShift);
  auto it = std::find_if(kFinalKeys.begin(), kFinalKeys.end(),
                         [&](const FinalKey& k) { return k.final == final; });
  if (it == kFinalKeys.end())
    return Drop(length);
  // Only "CSI X", "CSI 1 X" and "CSI 1;m X" name keys; other counts are
  // cursor movements or reports that no key sends.
  if (nums.size() > 2 || (!nums.empty() && nums[0] > 1))
    return Drop(length);
  unsigned m = mods | (nums.size() == 2 ? ModsOf(nums[1]) : 0);
  return EmitTermKey(length, it->key, m);
}

// True when params are the one number of an editing or function key: only
// then is a '$' rxvt's Shift ending rather than an intermediate byte of a
// longer sequence (a mode report "CSI 4;2$y") whose tail would leak as typing.
bool NamesNumberKey(Bytes params) {
  std::vector<int> nums;
  if (params.empty() || !ParseNumbers(params, &nums) || nums.size() != 1)
    return false;
  return std::any_of(kNumberKeys.begin(), kNumberKeys.end(),
                     [&](const NumberKey& k) { return k.number == nums[0]; });
}

// ESC [ at in[start - 2].
Step ParseCsi(Bytes in, std::size_t start, unsigned mods) {
  std::size_t i = start;
  if (i >= in.size())
    return NeedMore();
  if (in[i] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (i + 1 >= in.size())
      return NeedMore();
    std::uint8_t c = in[i + 1];
    if (c >= 'A' && c <= 'E')
      return EmitTermKey(i + 2, static_cast<Term>(kF1 + (c - 'A')), mods);
    return Drop(i + 2);
  }
  std::uint8_t marker = 0;
  if (in[i] == '<' || in[i] == '=' || in[i] == '>' || in[i] == '?')
    marker = in[i++];
  std::size_t params_begin = i;
  bool intermediates = false;
  for (; i < in.size(); ++i) {
    std::uint8_t c = in[i];
    if (c == '$' && marker == 0 && !intermediates &&
        NamesNumberKey(in.subspan(params_begin, i - params_begin)))
      break;  // rxvt's Shift ending
    if (c >= 0x30 && c <= 0x3F)
      continue;  // parameters
    if (c >= 0x20 && c <= 0x2F) {
      intermediates = true;
      continue;
    }
    if (c >= 0x40 && c <= 0x7E)
      break;
    return Drop(i);  // a control byte or non-ASCII broke the sequence off
  }
  if (i >= in.size())
    return NeedMore();
  return CsiEvent(in, i + 1, marker, in.subspan(params_begin, i - params_begin), intermediates,
                  in[i], mods);
}

// ESC O at in[start - 2]: SS3 keys, optionally with an old-style modifier
// digit (ESC O 5 P).
Step ParseSs3(Bytes in, std::size_t start, unsigned mods) {
  std::size_t i = start;
  while (i < in.size() && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';'))
    ++i;
  if (i >= in.size())
    return NeedMore();
  std::uint8_t final = in[i];
  if (final < 0x40 || final > 0x7E)
    return Drop(i);
  std::size_t length = i + 1;
  std::vector<int> nums;
  ParseNumbers(in.subspan(start, i - start), &nums);
  unsigned m = mods | (nums.empty() ? 0 : ModsOf(nums.back()));
  auto key = std::find_if(kFinalKeys.begin(), kFinalKeys.end(),
                          [&](const FinalKey& k) { return k.final == final; });
  if (key != kFinalKeys.end())
    return EmitTermKey(length, key->key, m);
  auto arrow = std::find_if(kRxvtArrows.begin(), kRxvtArrows.end(),
                            [&](const FinalKey& k) { return k.final == final; });
  if (arrow != kRxvtArrows.end())
    return EmitTermKey(length, arrow->key, m | kCtrl);
  auto pad = std::find_if(kKeypadKeys.begin(), kKeypadKeys.end(),
                          [&](const KeypadKey& k) { return k.final == final; });
  if (pad != kKeypadKeys.end() && m == 0)
    return EmitKey(length, pad->ch, 0);
  return Drop(length);
}

Step EscKey() {
  return EmitKey(1, kEscByte, 0);
}

// ESC and what follows: a sequence, or Alt with the next key.
Step ParseEscape(Bytes in) {
  if (in.size() < 2)
    return NeedMore();
  std::uint8_t b = in[1];
  if (b == '[')
    return ParseCsi(in, 2, 0);
  if (b == 'O')
    return ParseSs3(in, 2, 0);
  if (b == kEscByte) {  // ESC ESC [ ... : Alt with a cursor or function key
    if (in.size() < 3)
      return NeedMore();
    if (in[2] == '[')
      return ParseCsi(in, 3, kAlt);
    if (in[2] == 'O')
      return ParseSs3(in, 3, kAlt);
    return EscKey();
  }
  if (b >= 0x80) {  // Alt with a non-ASCII character: no PC key
    Step utf8 = ParseUtf8(in, 1);
    if (utf8.verdict == Verdict::kNeedMore)
      return utf8;
    return Drop(utf8.length);
  }
  if (b == 0x7F || b == 0x08)
    return EmitExtended(2, 14);  // Alt-Backspace
  if (b == '\r')
    return EmitExtended(2, 28);  // Alt-Enter
  if (b < 0x20)
    return EscKey();  // Esc, then the control key on its own
  if (b == ' ')
    return EmitKey(2, ' ', 0);  // the BIOS gives Alt-Space as a space
  if (std::uint8_t scan = kAltScans[b]; scan != 0)
    return EmitExtended(2, scan);
  return Drop(2);
}

// The first event of the held bytes.
Step ParseAt(Bytes in) {
  std::uint8_t b = in[0];
  if (b == kEscByte)
    return ParseEscape(in);
  if (b == kBreakByte) {
    InputEvent event;
    event.kind = InputEvent::Kind::kBreak;
    return Emit(1, event);
  }
  if (b >= 0x80)
    return ParseUtf8(in, 0);
  if (b == 0x7F || b == 0x08)
    return EmitKey(1, 8, 0);  // both Backspace forms
  if (b == 0x00)
    return EmitExtended(1, 3);  // Ctrl-@, as the BIOS has it
  return EmitKey(1, b, 0);
}

// Held bytes that will not grow any more: what a user typed alone.
Step ParseStale(Bytes in) {
  if (in[0] != kEscByte)
    return Drop(in.size());  // an unfinished UTF-8 character
  if (in.size() == 1 || in[1] == kEscByte)
    return EscKey();
  if (in.size() == 2 && in[1] == 'O')
    return EmitExtended(2, kAltScans['O']);
  if (in.size() == 2 && in[1] == '[')
    return EmitExtended(2, kAltScans['[']);
  return Drop(in.size());
}

}  // namespace

void KeyDecoder::Add(std::uint8_t byte, std::uint64_t now_ms) {
  held_.push_back(byte);
  last_ms_ = now_ms;
  Parse(false);
}

void KeyDecoder::Add(std::span<const std::uint8_t> bytes, std::uint64_t now_ms) {
  if (bytes.empty())
    return;
  held_.insert(held_.end(), bytes.begin(), bytes.end());
  last_ms_ = now_ms;
  Parse(false);
}

void KeyDecoder::Timeout(std::uint64_t now_ms) {
  if (!held_.empty() && now_ms >= DeadlineMs())
    Parse(true);
}

std::optional<InputEvent> KeyDecoder::Take() {
  if (events_.empty())
    return std::nullopt;
  InputEvent event = events_.front();
  events_.pop_front();
  return event;
}

void KeyDecoder::Reset() {
  held_.clear();
  events_.clear();
  skipping_ = false;
}

void KeyDecoder::Parse(bool stale) {
  std::size_t pos = 0;
  while (pos < held_.size()) {
    Bytes rest = Bytes(held_).subspan(pos);
    if (skipping_) {
      std::uint8_t c = rest[0];
      if (c < 0x20 || c > 0x7E) {
        skipping_ = false;  // the overlong sequence was broken off
        continue;
      }
      ++pos;
      if (c >= 0x40)
        skipping_ = false;  // its final byte
      continue;
    }
    Step step = ParseAt(rest);
    if (step.verdict == Verdict::kNeedMore) {
      if (rest.size() > kMaxHeld) {
        skipping_ = true;
        pos = held_.size();
        break;
      }
      if (!stale)
        break;
      step = ParseStale(rest);
    }
    if (step.verdict == Verdict::kEmit)
      events_.push_back(step.event);
    pos += step.length;
  }
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(pos));
}

}  // namespace tessel
