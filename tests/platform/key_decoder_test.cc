/*
 * Feeds terminal input bytes with explicit millisecond timestamps to a key decoder and compares
 * the events it queues with expected ones. Bytes go in through Add, Timeout settles what is still
 * held once the escape time has run out, and Take empties the queue. One shared table of sequences
 * is run whole, byte by byte and cut short, and random input checks that read boundaries do not
 * matter. Events are compared as text, so a failed check prints readable keys. Time is passed in
 * as a number, so no test sleeps.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace tessel {
namespace {

using Button = MouseReport::Button;

// Expected events, written with the key codes the program uses.
InputEvent C(std::uint8_t ch) {  // an ordinary key
  // The kind is left at its default, which has to be the key kind for Describe to print these as
  // keys.
  InputEvent e;
  e.key = BiosKey{ch, 0};
  return e;
}
InputEvent S(std::uint8_t scan) {  // an extended key by scan code
  InputEvent e;
  // A zero character with a scan code is the form of an extended key, as the BIOS reports it.
  e.key = BiosKey{0, scan};
  return e;
}
InputEvent Brk() {
  InputEvent e;
  e.kind = InputEvent::Kind::kBreak;
  return e;
}
InputEvent M(int col0, int row0, Button button, bool press, bool motion = false) {
  // Columns and rows count from 0 here, while terminal reports count from 1, so a report of 10;5
  // is written as M(9, 4, ...).
  InputEvent e;
  e.kind = InputEvent::Kind::kMouse;
  e.mouse = MouseReport{col0, row0, button, press, motion};
  return e;
}

// Events as text, so a failure names the key: extended keys also show their
// key code.
std::string Describe(const std::vector<InputEvent>& events) {
  // The tests compare these strings rather than the events, so a field left out here is not
  // checked. A new field in InputEvent that matters must be added to the text too.
  std::string out;
  for (const InputEvent& e : events) {
    if (!out.empty())
      out += ", ";
    switch (e.kind) {
      case InputEvent::Kind::kKey:
        // The two forms print differently, so a plain character never compares equal to an
        // extended key that has the same number.
        if (e.key.extended()) {
          out += "scan " + std::to_string(e.key.scan) + " (code " +
                 std::to_string(ExtendedCode(e.key.scan)) + ")";
        } else {
          out += "ch " + std::to_string(e.key.ch);
        }
        break;
      case InputEvent::Kind::kBreak:
        out += "break";
        break;
      case InputEvent::Kind::kMouse:
        // The button appears as its enum number, so renumbering the enum changes the failure text
        // but not the result of a comparison.
        out += "mouse " + std::to_string(e.mouse.col0) + "," + std::to_string(e.mouse.row0) +
               " button " + std::to_string(static_cast<int>(e.mouse.button)) +
               (e.mouse.press ? " press" : " release") + (e.mouse.motion ? " motion" : "");
        break;
    }
  }
  return "[" + out + "]";
}

std::vector<InputEvent> Drain(KeyDecoder& decoder) {
  // Taking until the decoder returns nothing leaves its queue empty, so a second Drain yields only
  // events decoded since the first. It does not touch bytes still held for an unfinished sequence.
  std::vector<InputEvent> out;
  while (auto e = decoder.Take())
    out.push_back(*e);
  return out;
}

std::vector<std::uint8_t> BytesOf(const std::string& s) {
  // Copying by iterator keeps zero bytes and turns values above 0x7f into their unsigned form. A
  // caller passing a plain C string loses whatever follows its first zero byte, before this
  // function runs.
  return {s.begin(), s.end()};
}

// The key code a decoded key gives the readers.
KeyCode CodeOf(const InputEvent& e) {
  // Extended keys go through ExtendedCode and ordinary ones give their character, so both kinds
  // land in one number space.
  return e.key.extended() ? ExtendedCode(e.key.scan) : e.key.ch;
}

struct Case {
  // Printed when a check fails, since the raw bytes are mostly unprintable.
  const char* name;
  // A std::string rather than a C string, because the Ctrl-@ row is a single zero byte.
  std::string bytes;
  // An empty list means the bytes must vanish without an event. A row that ends in an extra x
  // checks that decoding picks up again right after the dropped sequence.
  std::vector<InputEvent> events;
};

// Byte sequences as xterm, tmux/screen, rxvt and the Linux console send
// them, and the PC keys they stand for.
const std::vector<Case>& Cases() {
  // The number after the semicolon is 1 plus modifier bits: Shift 1, Alt 2, Ctrl 4. So 5 is Ctrl;
  // 6 is Ctrl with Shift and decodes as Ctrl; 7 is Ctrl with Alt and decodes as Alt. X10 mouse
  // bytes carry an offset of 32: in "#+&" (35, 43, 38) the button is 3, a release, at column 11
  // and row 6, or 10 and 5 from zero. Literals such as "\x1b" "e" are split because a hex escape
  // would otherwise swallow the following hex digit.
  static const std::vector<Case> kCases = {
      // Plain and control keys.
      {"letter", "a", {C('a')}},
      {"capital", "Q", {C('Q')}},
      {"space", " ", {C(key::kSpace)}},
      {"tab", "\t", {C(key::kTab)}},
      {"enter is CR", "\r", {C(key::kEnter)}},
      {"line feed stays Ctrl-J", "\n", {C(key::kCtrlJ)}},
      {"backspace DEL", "\x7f", {C(key::kBackspace)}},
      {"backspace BS", "\x08", {C(key::kBackspace)}},
      {"ctrl-c is a key", "\x03", {C(key::kCtrlC)}},
      {"ctrl-z is a key", "\x1a", {C(key::kCtrlZ)}},
      {"ctrl-backslash is break", "\x1c", {Brk()}},
      {"lone esc", "\x1b", {C(key::kEsc)}},
      {"esc esc", "\x1b\x1b", {C(key::kEsc), C(key::kEsc)}},
      {"ctrl-at", std::string(1, '\0'), {S(3)}},
      {"keys in a row", "a\x1b[Db", {C('a'), S(scan::kLeft), C('b')}},
      // Shift-Tab.
      {"shift-tab", "\x1b[Z", {S(scan::kShiftTab)}},
      // Cursor keys, normal and application mode.
      {"up", "\x1b[A", {S(scan::kUp)}},
      {"down", "\x1b[B", {S(scan::kDown)}},
      {"right", "\x1b[C", {S(scan::kRight)}},
      {"left", "\x1b[D", {S(scan::kLeft)}},
      {"home CSI H", "\x1b[H", {S(scan::kHome)}},
      {"end CSI F", "\x1b[F", {S(scan::kEnd)}},
      {"app up", "\x1bOA", {S(scan::kUp)}},
      {"app down", "\x1bOB", {S(scan::kDown)}},
      {"app right", "\x1bOC", {S(scan::kRight)}},
      {"app left", "\x1bOD", {S(scan::kLeft)}},
      {"app home", "\x1bOH", {S(scan::kHome)}},
      {"app end", "\x1bOF", {S(scan::kEnd)}},
      {"keypad 5", "\x1b[E", {S(76)}},
      {"linux keypad 5", "\x1b[G", {S(76)}},
      // Editing keys, VT220 style (xterm, tmux, screen, Linux console).
      {"home 1~", "\x1b[1~", {S(scan::kHome)}},
      {"ins 2~", "\x1b[2~", {S(scan::kIns)}},
      {"del 3~", "\x1b[3~", {S(scan::kDel)}},
      {"end 4~", "\x1b[4~", {S(scan::kEnd)}},
      {"pgup 5~", "\x1b[5~", {S(scan::kPgUp)}},
      {"pgdn 6~", "\x1b[6~", {S(scan::kPgDn)}},
      {"rxvt home 7~", "\x1b[7~", {S(scan::kHome)}},
      {"rxvt end 8~", "\x1b[8~", {S(scan::kEnd)}},
      // Ctrl with cursor and editing keys.
      {"ctrl-left", "\x1b[1;5D", {S(scan::kCtrlLeft)}},
      {"ctrl-right", "\x1b[1;5C", {S(scan::kCtrlRight)}},
      {"ctrl-home", "\x1b[1;5H", {S(scan::kCtrlHome)}},
      {"ctrl-end", "\x1b[1;5F", {S(scan::kCtrlEnd)}},
      {"ctrl-pgup", "\x1b[5;5~", {S(scan::kCtrlPgUp)}},
      {"ctrl-pgdn", "\x1b[6;5~", {S(scan::kCtrlPgDn)}},
      {"ctrl-home 1;5~", "\x1b[1;5~", {S(scan::kCtrlHome)}},
      {"ctrl-end 4;5~", "\x1b[4;5~", {S(scan::kCtrlEnd)}},
      {"ctrl-up", "\x1b[1;5A", {S(141)}},
      {"ctrl-down", "\x1b[1;5B", {S(145)}},
      {"ctrl-del", "\x1b[3;5~", {S(147)}},
      {"ctrl-shift-left is ctrl", "\x1b[1;6D", {S(scan::kCtrlLeft)}},
      {"old xterm ctrl-left", "\x1bO5D", {S(scan::kCtrlLeft)}},
      {"rxvt ctrl-left", "\x1bOd", {S(scan::kCtrlLeft)}},
      {"rxvt ctrl-right", "\x1bOc", {S(scan::kCtrlRight)}},
      {"rxvt ctrl-pgup", "\x1b[5^", {S(scan::kCtrlPgUp)}},
      {"rxvt ctrl-pgdn", "\x1b[6^", {S(scan::kCtrlPgDn)}},
      {"rxvt ctrl-home", "\x1b[7^", {S(scan::kCtrlHome)}},
      {"rxvt ctrl-end", "\x1b[8^", {S(scan::kCtrlEnd)}},
      // Shift leaves the grey keys as they are; Alt has its own codes.
      {"shift-up", "\x1b[1;2A", {S(scan::kUp)}},
      {"shift-del", "\x1b[3;2~", {S(scan::kDel)}},
      {"rxvt shift-left", "\x1b[d", {S(scan::kLeft)}},
      {"alt-left", "\x1b[1;3D", {S(155)}},
      {"alt-left by esc prefix", "\x1b\x1b[D", {S(155)}},
      {"alt-pgdn", "\x1b[6;3~", {S(161)}},
      // Function keys.
      {"f1 ss3", "\x1bOP", {S(scan::kF1)}},
      {"f2 ss3", "\x1bOQ", {S(scan::kF1 + 1)}},
      {"f3 ss3", "\x1bOR", {S(scan::kF1 + 2)}},
      {"f4 ss3", "\x1bOS", {S(scan::kF1 + 3)}},
      {"f1 vt220", "\x1b[11~", {S(scan::kF1)}},
      {"f2 vt220", "\x1b[12~", {S(scan::kF1 + 1)}},
      {"f3 vt220", "\x1b[13~", {S(scan::kF1 + 2)}},
      {"f4 vt220", "\x1b[14~", {S(scan::kF1 + 3)}},
      {"f5", "\x1b[15~", {S(scan::kF1 + 4)}},
      {"f6", "\x1b[17~", {S(scan::kF1 + 5)}},
      {"f7", "\x1b[18~", {S(scan::kF1 + 6)}},
      {"f8", "\x1b[19~", {S(scan::kF1 + 7)}},
      {"f9", "\x1b[20~", {S(scan::kF1 + 8)}},
      {"f10", "\x1b[21~", {S(scan::kF1 + 9)}},
      {"f11", "\x1b[23~", {S(scan::kF11)}},
      {"f12", "\x1b[24~", {S(scan::kF12)}},
      {"linux f1", "\x1b[[A", {S(scan::kF1)}},
      {"linux f2", "\x1b[[B", {S(scan::kF1 + 1)}},
      {"linux f3", "\x1b[[C", {S(scan::kF1 + 2)}},
      {"linux f4", "\x1b[[D", {S(scan::kF1 + 3)}},
      {"linux f5", "\x1b[[E", {S(scan::kF1 + 4)}},
      // Function keys with Shift, Ctrl, Alt.
      {"shift-f1", "\x1b[1;2P", {S(scan::kShiftF1)}},
      {"shift-f4", "\x1b[1;2S", {S(scan::kShiftF1 + 3)}},
      {"shift-f5", "\x1b[15;2~", {S(scan::kShiftF1 + 4)}},
      {"shift-f10", "\x1b[21;2~", {S(scan::kShiftF1 + 9)}},
      {"shift-f11", "\x1b[23;2~", {S(135)}},
      {"shift-f12", "\x1b[24;2~", {S(136)}},
      {"old xterm shift-f1", "\x1bO2P", {S(scan::kShiftF1)}},
      {"linux shift-f3", "\x1b[25~", {S(scan::kShiftF1 + 2)}},
      {"linux shift-f10", "\x1b[34~", {S(scan::kShiftF1 + 9)}},
      {"rxvt shift-f11", "\x1b[23$", {S(135)}},
      {"ctrl-f1", "\x1b[1;5P", {S(scan::kCtrlF1)}},
      {"ctrl-f10", "\x1b[21;5~", {S(scan::kCtrlF1 + 9)}},
      {"ctrl-f12", "\x1b[24;5~", {S(138)}},
      {"rxvt ctrl-f1", "\x1b[11^", {S(scan::kCtrlF1)}},
      {"alt-f1", "\x1b[1;3P", {S(scan::kAltF1)}},
      {"alt-f4", "\x1b[1;3S", {S(scan::kAltF1 + 3)}},
      {"alt-f4 vt220", "\x1b[14;3~", {S(scan::kAltF1 + 3)}},
      {"alt-f4 by esc prefix", "\x1b\x1bOS", {S(scan::kAltF1 + 3)}},
      {"ctrl-alt-f4 is alt", "\x1b[1;7S", {S(scan::kAltF1 + 3)}},
      {"alt-f10", "\x1b[21;3~", {S(scan::kAltF1 + 9)}},
      {"alt-f12", "\x1b[24;3~", {S(140)}},
      // Alt as an ESC prefix: the scan code of the key on a PC keyboard.
      {"alt-q", "\x1bq", {S(16)}},
      {"alt-w", "\x1bw", {S(17)}},
      {"alt-e",
       "\x1b"
       "e",
       {S(18)}},
      {"alt-r", "\x1br", {S(19)}},
      {"alt-t", "\x1bt", {S(20)}},
      {"alt-y", "\x1by", {S(21)}},
      {"alt-u", "\x1bu", {S(22)}},
      {"alt-i", "\x1bi", {S(23)}},
      {"alt-o", "\x1bo", {S(24)}},
      {"alt-p", "\x1bp", {S(25)}},
      {"alt-a",
       "\x1b"
       "a",
       {S(30)}},
      {"alt-s", "\x1bs", {S(31)}},
      {"alt-d",
       "\x1b"
       "d",
       {S(32)}},
      {"alt-f",
       "\x1b"
       "f",
       {S(33)}},
      {"alt-g", "\x1bg", {S(34)}},
      {"alt-h", "\x1bh", {S(35)}},
      {"alt-j", "\x1bj", {S(36)}},
      {"alt-k", "\x1bk", {S(37)}},
      {"alt-l", "\x1bl", {S(38)}},
      {"alt-z", "\x1bz", {S(44)}},
      {"alt-x", "\x1bx", {S(45)}},
      {"alt-c",
       "\x1b"
       "c",
       {S(46)}},
      {"alt-v", "\x1bv", {S(47)}},
      {"alt-b",
       "\x1b"
       "b",
       {S(48)}},
      {"alt-n", "\x1bn", {S(49)}},
      {"alt-m", "\x1bm", {S(50)}},
      {"alt-shift-a",
       "\x1b"
       "A",
       {S(30)}},
      {"alt-shift-o alone", "\x1bO", {S(24)}},
      {"alt-1",
       "\x1b"
       "1",
       {S(scan::kAlt1)}},
      {"alt-8",
       "\x1b"
       "8",
       {S(127)}},
      {"alt-9",
       "\x1b"
       "9",
       {S(128)}},
      {"alt-0",
       "\x1b"
       "0",
       {S(129)}},
      {"alt-minus", "\x1b-", {S(130)}},
      {"alt-open-bracket alone", "\x1b[", {S(26)}},
      {"alt-backspace", "\x1b\x7f", {S(14)}},
      {"alt-enter", "\x1b\r", {S(28)}},
      {"alt-space is space", "\x1b ", {C(' ')}},
      {"esc then ctrl-c", "\x1b\x03", {C(key::kEsc), C(key::kCtrlC)}},
      // Keypad in application mode.
      {"keypad enter", "\x1bOM", {C(key::kEnter)}},
      {"keypad 0", "\x1bOp", {C('0')}},
      {"keypad minus", "\x1bOm", {C('-')}},
      // UTF-8 into CP437.
      {"a umlaut", "\xc3\xa4", {C(0x84)}},
      {"e acute", "\xc3\xa9", {C(0x82)}},
      {"sharp s", "\xc3\x9f", {C(0xE1)}},
      {"greek beta", "\xce\xb2", {C(0xE1)}},
      {"box line", "\xe2\x94\x80", {C(0xC4)}},
      {"light shade", "\xe2\x96\x91", {C(0xB0)}},
      {"no-break space", "\xc2\xa0", {C(0xFF)}},
      {"euro has no CP437 byte", "\xe2\x82\xac", {}},
      {"smiley glyph is not ctrl-a", "\xe2\x98\xba", {}},
      {"house glyph is not backspace", "\xe2\x8c\x82", {}},
      {"four-byte emoji", "\xf0\x9f\x98\x80", {}},
      {"stray continuation byte", "\x80x", {C('x')}},
      {"invalid lead", "\xff", {}},
      {"broken two-byte", "\xc3(", {C('(')}},
      {"overlong slash", "\xc0\xaf", {}},
      {"overlong three-byte", "\xe0\x80\xaf", {}},
      {"surrogate", "\xed\xa0\x80", {}},
      {"alt with umlaut", "\x1b\xc3\xa4", {}},
      // Mouse reports.
      {"sgr left press", "\x1b[<0;10;5M", {M(9, 4, Button::kLeft, true)}},
      {"sgr left release", "\x1b[<0;10;5m", {M(9, 4, Button::kLeft, false)}},
      {"sgr right press", "\x1b[<2;1;1M", {M(0, 0, Button::kRight, true)}},
      {"sgr motion, no button", "\x1b[<35;20;3M", {M(19, 2, Button::kNone, true, true)}},
      {"sgr drag", "\x1b[<32;20;3M", {M(19, 2, Button::kLeft, true, true)}},
      {"sgr ctrl-click", "\x1b[<16;2;2M", {M(1, 1, Button::kLeft, true)}},
      {"sgr wheel", "\x1b[<65;2;2M", {M(1, 1, Button::kWheelDown, true)}},
      {"x10 left press", "\x1b[M !!", {M(0, 0, Button::kLeft, true)}},
      {"x10 release", "\x1b[M#+&", {M(10, 5, Button::kNone, false)}},
      {"x10 bytes are not keys", "\x1b[M \xff\x1bz", {M(222, 0, Button::kLeft, true), C('z')}},
      {"urxvt press", "\x1b[32;10;5M", {M(9, 4, Button::kLeft, true)}},
      // Unknown and malformed sequences are dropped whole.
      {"unknown number", "\x1b[99~x", {C('x')}},
      {"unknown final", "\x1b[1;5Xx", {C('x')}},
      {"device attributes", "\x1b[?1;2c", {}},
      {"secondary attributes", "\x1b[>0;276;0c", {}},
      {"cursor report", "\x1b[12;40R", {}},
      {"erase display", "\x1b[2J", {}},
      {"bracketed paste mark", "\x1b[200~", {}},
      {"three parameters", "\x1b[3;5;7~", {}},
      {"sub-parameters", "\x1b[12:3~", {}},
      {"intermediate", "\x1b[1 q", {}},
      {"mode report with a dollar", "\x1b[4;2$y", {}},
      {"dollar behind no key number", "\x1b[159$! A", {}},
      {"unknown ss3", "\x1bOz", {}},
      {"unknown linux", "\x1b[[F", {}},
      {"mouse with two numbers", "\x1b[<0;10M", {}},
      {"focus report", "\x1b[I", {}},
      {"broken by a control key", "\x1b[1;\x03", {C(key::kCtrlC)}},
      {"broken by a new sequence", "\x1b[1\x1b[D", {S(scan::kLeft)}},
      {"broken by utf-8", "\x1b[2\xc3\xa4", {C(0x84)}},
      {"overlong parameters",
       "\x1b[" + std::string(40, '1') + ";" + std::string(20, '2') + "~x",
       {C('x')}},
      {"unfinished sequence", "\x1b[1;5", {}},
      {"unfinished utf-8", "\xe2\x94", {}},
  };
  // The table is static, built on the first call and then shared, so the reference stays valid and
  // the tests must leave it unchanged.
  return kCases;
}

TEST(KeyDecoder, DecodesEverySequenceOfTheTable) {
  for (const Case& c : Cases()) {
    // A fresh decoder for each row keeps bytes held by one row from joining the next.
    KeyDecoder decoder;
    decoder.Add(BytesOf(c.bytes), 1000);
    // This is exactly the deadline, counted from the one Add at 1000. It settles what could still
    // have grown: a lone ESC becomes Esc, ESC with "[" becomes Alt-[, and an unfinished "\x1b[1;5"
    // is dropped.
    decoder.Timeout(1000 + KeyDecoder::kEscTimeoutMs);
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the row's name
    // tells which one it was.
    EXPECT_EQ(Describe(Drain(decoder)), Describe(c.events)) << c.name;
    // After the timeout nothing may stay held, even for malformed input, or it would merge with
    // the next key typed.
    EXPECT_FALSE(decoder.Pending()) << c.name;
  }
}

// Terminals and ssh split sequences at any byte; a sequence whose bytes come
// in separate reads within the escape timeout decodes the same.
TEST(KeyDecoder, SequencesSplitAcrossReadsDecodeTheSame) {
  for (const Case& c : Cases()) {
    KeyDecoder decoder;
    // The time at which the next byte arrives; it moves on with each byte.
    std::uint64_t now = 1000;
    std::vector<InputEvent> got;
    for (char byte : c.bytes) {
      decoder.Add(static_cast<std::uint8_t>(byte), now);
      // One millisecond short of the limit, the longest gap at which bytes must still belong
      // together.
      now += KeyDecoder::kEscTimeoutMs - 1;
      // This call must change nothing, since the deadline of the byte just added is 1 ms away. If
      // the decoder gave up here, "\x1b[D" would fall apart into separate keys.
      decoder.Timeout(now);
      // Events are collected as they appear, so the total order across all reads is what gets
      // compared.
      for (InputEvent e : Drain(decoder))
        got.push_back(e);
    }
    // The clock is already 49 ms past the last byte, so this lies well beyond its deadline and
    // settles a trailing ESC or an unfinished sequence.
    decoder.Timeout(now + KeyDecoder::kEscTimeoutMs);
    for (InputEvent e : Drain(decoder))
      got.push_back(e);
    EXPECT_EQ(Describe(got), Describe(c.events)) << c.name;
  }
}

// Every key code of the program's key table, as the readers compute it.
TEST(KeyDecoder, GivesTheKeyCodesOfTheKeyTable) {
  struct Row {
    // A C string is enough here because no row contains a zero byte.
    const char* bytes;
    KeyCode code;
  };
  // The table above checks scan codes; these rows check the key codes computed from them, so a
  // mismatch between ExtendedCode and the key constants shows up here.
  const Row kRows[] = {
      {"\x08", key::kBackspace},
      {"\t", key::kTab},
      {"\r", key::kEnter},
      {"\x1b", key::kEsc},
      {" ", key::kSpace},
      {"\x1b[Z", key::kShiftTab},
      {"\x1b[5;5~", key::kCtrlPgUp},
      {"\x1bq", key::kAltQ},
      {"\x1bw", key::kAltW},
      {"\x1b"
       "e",
       key::kAltE},
      {"\x1br", key::kAltR},
      {"\x1bt", key::kAltT},
      {"\x1by", key::kAltY},
      {"\x1bu", key::kAltU},
      {"\x1bi", key::kAltI},
      {"\x1bo", key::kAltO},
      {"\x1bp", key::kAltP},
      {"\x1b"
       "a",
       key::kAltA},
      {"\x1bs", key::kAltS},
      {"\x1b"
       "d",
       key::kAltD},
      {"\x1b"
       "f",
       key::kAltF},
      {"\x1bg", key::kAltG},
      {"\x1bh", key::kAltH},
      {"\x1bj", key::kAltJ},
      {"\x1bk", key::kAltK},
      {"\x1bl", key::kAltL},
      {"\x1bz", key::kAltZ},
      {"\x1bx", key::kAltX},
      {"\x1b"
       "c",
       key::kAltC},
      {"\x1bv", key::kAltV},
      {"\x1b"
       "b",
       key::kAltB},
      {"\x1bn", key::kAltN},
      {"\x1bm", key::kAltM},
      {"\x1bOP", key::kF1},
      {"\x1bOQ", key::kF2},
      {"\x1bOR", key::kF3},
      {"\x1bOS", key::kF4},
      {"\x1b[15~", key::kF5},
      {"\x1b[17~", key::kF6},
      {"\x1b[18~", key::kF7},
      {"\x1b[19~", key::kF8},
      {"\x1b[20~", key::kF9},
      {"\x1b[21~", key::kF10},
      {"\x1b[23~", key::kF11},
      {"\x1b[24~", key::kF12},
      {"\x1b[H", key::kHome},
      {"\x1b[A", key::kUp},
      {"\x1b[5~", key::kPgUp},
      {"\x1b[D", key::kLeft},
      {"\x1b[C", key::kRight},
      {"\x1b[F", key::kEnd},
      {"\x1b[B", key::kDown},
      {"\x1b[6~", key::kPgDn},
      {"\x1b[2~", key::kIns},
      {"\x1b[3~", key::kDel},
      {"\x1b[1;2P", key::kShiftF1},
      {"\x1b[1;5P", key::kCtrlF1},
      {"\x1b[1;3P", key::kAltF1},
      {"\x1b[1;3S", key::kAltF4},
      {"\x1b[1;5D", key::kCtrlLeft},
      {"\x1b[1;5C", key::kCtrlRight},
      {"\x1b[1;5F", key::kCtrlEnd},
      {"\x1b[6;5~", key::kCtrlPgDn},
      {"\x1b[1;5H", key::kCtrlHome},
      {"\x1b"
       "1",
       key::kAlt1},
      {"\x1b"
       "9",
       key::kAlt9},
      {"\x1b"
       "0",
       key::kAlt0},
  };
  for (const Row& row : kRows) {
    KeyDecoder decoder;
    decoder.Add(BytesOf(row.bytes), 0);
    // Needed for the lone ESC row, which yields nothing until its deadline. The complete sequences
    // are not affected by it.
    decoder.Timeout(KeyDecoder::kEscTimeoutMs);
    std::vector<InputEvent> got = Drain(decoder);
    // Must stop the test on failure, because got[0] is read next. The message skips the first
    // byte, which is ESC in most rows, to keep the terminal output readable; for a one-byte row it
    // is empty.
    ASSERT_EQ(got.size(), 1u) << row.bytes + 1;
    EXPECT_EQ(CodeOf(got[0]), row.code) << Describe(got);
  }
  // Ctrl-A .. Ctrl-Z are their control bytes.
  for (std::uint8_t b = 1; b <= 26; ++b) {
    KeyDecoder decoder;
    // No Timeout follows: a control byte must give its event at once, without waiting for the
    // escape time.
    decoder.Add(b, 0);
    std::vector<InputEvent> got = Drain(decoder);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(CodeOf(got[0]), b);
  }
}

TEST(KeyDecoder, LoneEscWaitsFiftyMilliseconds) {
  KeyDecoder decoder;
  // The byte could be the Esc key or the start of a sequence, so it is held and the deadline is
  // set to 1000 + 50.
  decoder.Add(0x1b, 1000);
  EXPECT_TRUE(decoder.Pending());
  // The literal pins the escape time at 50 ms. The table tests use the constant and would follow a
  // changed value, while this test and the next three are written for 50.
  EXPECT_EQ(decoder.DeadlineMs(), 1050u);
  // One millisecond early does nothing and keeps the byte held.
  decoder.Timeout(1049);
  EXPECT_FALSE(decoder.HasEvents());
  EXPECT_TRUE(decoder.Pending());
  // The deadline itself counts as expired, so the limit is inclusive.
  decoder.Timeout(1050);
  EXPECT_EQ(Describe(Drain(decoder)), Describe({C(key::kEsc)}));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoder, TimeoutCountsFromTheLastByte) {
  KeyDecoder decoder;
  decoder.Add(0x1b, 1000);
  // Each byte restarts the wait, moving the deadline from 1050 to 1090.
  decoder.Add('[', 1040);
  decoder.Timeout(1089);  // 89 ms after the ESC, 49 after the '['
  EXPECT_FALSE(decoder.HasEvents());
  // The final byte completes the sequence, so the event is there without another Timeout.
  decoder.Add('D', 1089);
  EXPECT_EQ(Describe(Drain(decoder)), Describe({S(scan::kLeft)}));
}

// An ESC typed on its own and a key typed after the timeout stay two keys.
TEST(KeyDecoder, KeyAfterTheTimeoutIsNotAlt) {
  KeyDecoder decoder;
  decoder.Add(0x1b, 1000);
  // The Esc is settled here, before the x arrives. Were the ESC still held, the x would turn the
  // pair into Alt-X.
  decoder.Timeout(1050);
  decoder.Add('x', 1200);
  EXPECT_EQ(Describe(Drain(decoder)), Describe({C(key::kEsc), C('x')}));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedWholeAtTheTimeout) {
  KeyDecoder decoder;
  decoder.Add(BytesOf("\x1b[1;5"), 1000);
  // The five held bytes disappear together. None of them comes out as Esc or as the characters of
  // the sequence.
  decoder.Timeout(1050);
  decoder.Add('D', 1100);  // a D typed later is just a D, not Ctrl-Left
  EXPECT_EQ(Describe(Drain(decoder)), Describe({C('D')}));
}

TEST(KeyDecoder, ResetForgetsHeldBytesAndEvents) {
  KeyDecoder decoder;
  // This puts the decoder in both states at once: a and b are finished events in the queue, while
  // the tail is held as the start of a sequence.
  decoder.Add(BytesOf("ab\x1b[1;"), 1000);
  EXPECT_TRUE(decoder.HasEvents());
  EXPECT_TRUE(decoder.Pending());
  decoder.Reset();
  EXPECT_FALSE(decoder.HasEvents());
  EXPECT_FALSE(decoder.Pending());
  // Input works normally straight after a reset, and the result holds Left alone, so neither a nor
  // b survived in the queue.
  decoder.Add(BytesOf("\x1b[D"), 1001);
  EXPECT_EQ(Describe(Drain(decoder)), Describe({S(scan::kLeft)}));
}

// No run of sequence bytes ever comes out as letters: every prefix of every
// table sequence, cut off by the timeout, gives either its own key or
// nothing but the ESC-prefix resolutions.
TEST(KeyDecoder, CutOffSequencesNeverLeakLetters) {
  for (const Case& c : Cases()) {
    // The size is tested first, so the first byte is read only when there is one. Rows that do not
    // start with ESC contain plain text, which may rightly give letters.
    if (c.bytes.size() < 3 || c.bytes[0] != '\x1b')
      continue;
    // Cuts start at 3 because two bytes, ESC and a character, are a valid Alt key. The full length
    // is left out, so "\x1b[1;5D" is tried at 3, 4 and 5 bytes, and the extra x ending some rows
    // is never part of a prefix.
    for (std::size_t cut = 3; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      decoder.Add(BytesOf(c.bytes.substr(0, cut)), 0);
      decoder.Timeout(KeyDecoder::kEscTimeoutMs);
      for (const InputEvent& e : Drain(decoder)) {
        // Printable ASCII runs from 0x20 to 0x7e. Extended keys are excluded because they carry a
        // scan code and not a character.
        bool printable = !e.key.extended() && e.key.ch >= 0x20 && e.key.ch < 0x7f;
        // The kind is checked as well, since the key field means nothing for a break or mouse
        // event. Control keys may appear, as in a sequence broken by Ctrl-C.
        EXPECT_FALSE(e.kind == InputEvent::Kind::kKey && printable)
            << c.name << " cut at " << cut << ": " << Describe({e});
      }
    }
  }
}

// Decoding does not depend on where reads split the input: random runs of
// sequence-like bytes give the same events whole and in random pieces.
TEST(KeyDecoder, ReadBoundariesDoNotChangeTheEvents) {
  // Repeated characters are drawn more often, which makes ESC, "[" and ";" frequent enough to form
  // real sequences. The last bytes are a whole two-byte UTF-8 character and the first two bytes of
  // a three-byte one, so broken UTF-8 turns up too.
  const std::string kAlphabet =
      "\x1b\x1b\x1b[[[O;;0123456789~^$@<MmABCDHPZaqx \x03\x7f\xc3\xa4\xe2\x94";
  // A fixed seed gives the same inputs on each run, so a failing round can be repeated.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // A linear congruential step; unsigned arithmetic wraps at 32 bits by definition, so the
    // overflow is intended.
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat in short cycles. The
    // result is 0 to 32767.
    return (seed >> 16) & 0x7FFF;
  };
  // The seed carries on from round to round, so each round gets different bytes and different
  // cuts.
  for (int round = 0; round < 200; ++round) {
    std::string input;
    for (int i = 0; i < 200; ++i)
      input += kAlphabet[next() % kAlphabet.size()];
    KeyDecoder whole;
    // Both decoders get their input at time 0, which rules out timing and leaves the split as the
    // one difference between them.
    whole.Add(BytesOf(input), 0);
    whole.Timeout(KeyDecoder::kEscTimeoutMs);
    KeyDecoder pieces;
    for (std::size_t pos = 0; pos < input.size();) {
      // Pieces are 1 to 7 bytes long and never empty, so the loop always moves on.
      std::size_t n = 1 + next() % 7;
      // At the end substr returns just the bytes that are left, even if n is larger; pos then
      // passes the size and the loop stops.
      pieces.Add(BytesOf(input.substr(pos, n)), 0);
      pos += n;
    }
    // Settles the tail at the same time as for the whole input, since the last random bytes are
    // often an unfinished sequence.
    pieces.Timeout(KeyDecoder::kEscTimeoutMs);
    // The round number identifies the failing input, because the seed is fixed.
    EXPECT_EQ(Describe(Drain(pieces)), Describe(Drain(whole))) << round;
    EXPECT_FALSE(whole.Pending());
  }
}

}  // namespace
}  // namespace tessel
