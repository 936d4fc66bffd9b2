/*
 * Drives the one-line field editor with scripted keys and checks the text, the ending key, the
 * cursor, the drawn cells and the sounds. EditField returns only at a terminator, so a test queues
 * its whole script first; callbacks queued with Then run between keys and look at the screen in
 * mid-edit. Table tests build their own display, input and keyboard for each case, while the
 * others share the fixture's. The rest covers the key help box, the help lines, stepping between
 * form fields and the character set for names.
 */
#include "ui/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"

namespace tessel {
namespace {

// Fills the unused cells of a field during editing; once the editor returns, those cells are
// blanks.
constexpr char kFill = '\xB0';
constexpr std::uint8_t kEdit = 0x70;
constexpr std::uint8_t kDone = 0x1F;
constexpr std::uint8_t kHelpHigh = 0x74;
constexpr std::uint8_t kHelpNormal = 0x30;

class FieldEditorTest : public ::testing::Test {
 protected:
  // Fixes the field at column 10 of row 5, which the expected columns in the tests build on:
  // cursor index 3 is column 13. With cont false the first typed character replaces the old text;
  // with cont true it is added at the end.
  EditFieldOptions Options(int width, bool cont) {
    EditFieldOptions o;
    o.width = width;
    o.col = 10;
    o.row = 5;
    o.allowed = KeySet::Range(32, 126);
    o.terminators = FormTerminators();
    o.edit_attr = kEdit;
    o.done_attr = kDone;
    o.help_highlight = kHelpHigh;
    o.help_normal = kHelpNormal;
    o.continue_edit = cont;
    return o;
  }
  KeyCode Edit(std::string& text, const EditFieldOptions& o) {
    return EditField(keyboard_, country_, text, o);
  }
  int Beeps() const {
    int n = 0;
    for (const std::string& s : display_.sounds())
      n += s == SoundName(SoundEffect::kBeep);
    return n;
  }

  // Members are initialised in the order of declaration. input_ and screen_ are built from clock_
  // and display_, and keyboard_ from input_ and screen_, so this order has to stay.
  VirtualClock clock_;
  HeadlessDisplay display_;
  ScriptedInput input_{clock_};
  Screen screen_{display_, clock_};
  Keyboard keyboard_{input_, screen_};
  // Left at its defaults the key help is English; the German test changes the country code.
  CountryInfo country_;
};

// One row of the key table. The defaults describe the usual case, a field of 10 cells ended by
// Enter without a beep, so a row names just what differs.
struct EditCase {
  const char* name;
  std::string start;
  std::vector<KeyCode> keys;  // the last one ends the editing
  std::string text;           // the text afterwards
  int cursor = -1;            // cursor index before the last key (-1: not checked)
  bool cont = false;
  int width = 10;
  KeyCode terminator = key::kEnter;
  int beeps = 0;
  KeySet terminators = FormTerminators();
};

using key::kBackspace, key::kCtrlA, key::kCtrlD, key::kCtrlF, key::kCtrlG, key::kCtrlL, key::kCtrlR,
    key::kCtrlS, key::kCtrlU, key::kCtrlY, key::kDel, key::kEnd, key::kEnter, key::kEsc, key::kHome,
    key::kLeft, key::kRight, key::kCtrlLeft, key::kCtrlRight;

// Without cont the cursor starts at index 0 and a typed character replaces the text, but another
// key handled first ends that: End, then J gives SmithJ, while PgUp, then J inserts at 0 and gives
// JSmith. With cont the cursor starts behind the text. In a full field an insertion pushes out the
// last character: abcde with X at index 2 becomes abXcd. Ctrl-Left prefers a hyphen to a nearer
// blank: from the end of "x-ab cd e" it stops at 2, behind the hyphen, not at 8.
const EditCase kEditCases[] = {
    {.name = "first key replaces",
     .start = "Smith",
     .keys = {'J', kEnter},
     .text = "J",
     .cursor = 1},
    {.name = "continue appends",
     .start = "Smith",
     .keys = {'J', kEnter},
     .text = "SmithJ",
     .cursor = 6,
     .cont = true},
    {.name = "a movement ends the replacing",
     .start = "Smith",
     .keys = {kEnd, 'J', kEnter},
     .text = "SmithJ",
     .cursor = 6},
    {.name = "an ignored character ends the replacing too",
     .start = "Smith",
     .keys = {0x7F, 'J', kEnter},
     .text = "JSmith",
     .cursor = 1},
    {.name = "an extended key without action too",
     .start = "Smith",
     .keys = {key::kPgUp, 'J', kEnter},
     .text = "JSmith",
     .cursor = 1},
    {.name = "full field inserts and drops the last",
     .start = "abcde",
     .keys = {kHome, kRight, kRight, 'X', kEnter},
     .text = "abXcd",
     .cursor = 3,
     .cont = true,
     .width = 5},
    {.name = "full field with the cursor at its end beeps",
     .start = "abcde",
     .keys = {'X', kEnter},
     .text = "abcde",
     .cursor = 5,
     .cont = true,
     .width = 5,
     .beeps = 1},
    {.name = "left at the start beeps",
     .start = "abc",
     .keys = {kLeft, kEnter},
     .text = "abc",
     .cursor = 0,
     .beeps = 1},
    {.name = "right at the end beeps",
     .start = "abc",
     .keys = {kRight, kEnter},
     .text = "abc",
     .cursor = 3,
     .cont = true,
     .beeps = 1},
    {.name = "ctrl-s and left move left",
     .start = "abc",
     .keys = {kCtrlS, kLeft, 'X', kEnter},
     .text = "aXbc",
     .cursor = 2,
     .cont = true},
    {.name = "ctrl-d and right move right",
     .start = "abc",
     .keys = {kCtrlA, kCtrlD, 'X', kEnter},
     .text = "aXbc",
     .cursor = 2},
    {.name = "home",
     .start = "abc",
     .keys = {kHome, 'X', kEnter},
     .text = "Xabc",
     .cursor = 1,
     .cont = true},
    {.name = "ctrl-f", .start = "abc", .keys = {kCtrlF, 'X', kEnter}, .text = "abcX", .cursor = 4},
    {.name = "ctrl-right with nothing after goes to the start",
     .start = "abc def",
     .keys = {kHome, kRight, kRight, kRight, kRight, kCtrlRight, 'X', kEnter},
     .text = "Xabc def",
     .cursor = 1},
    {.name = "ctrl-right to the next word",
     .start = "abc def",
     .keys = {kHome, kCtrlRight, 'X', kEnter},
     .text = "abc Xdef",
     .cursor = 5},
    {.name = "ctrl-right takes a hyphen without blanks",
     .start = "ab-cd",
     .keys = {kHome, kCtrlRight, kEnter},
     .text = "ab-cd",
     .cursor = 3},
    {.name = "ctrl-left goes behind the hyphen",
     .start = "a-b c",
     .keys = {kCtrlLeft, 'X', kEnter},
     .text = "a-Xb c",
     .cursor = 3,
     .cont = true},
    {.name = "ctrl-left: a hyphen wins over a nearer blank",
     .start = "x-ab cd e",
     .keys = {kCtrlLeft, kEnter},
     .text = "x-ab cd e",
     .cursor = 2,
     .cont = true},
    {.name = "ctrl-left again goes to the hyphen before",
     .start = "a-b-c",
     .keys = {kCtrlLeft, kCtrlLeft, kEnter},
     .text = "a-b-c",
     .cursor = 2,
     .cont = true},
    {.name = "ctrl-left at the start goes to the last word",
     .start = "abc def",
     .keys = {kHome, kCtrlLeft, kEnter},
     .text = "abc def",
     .cursor = 4},
    {.name = "ctrl-left without marks goes to the start",
     .start = "abc",
     .keys = {kCtrlLeft, kEnter},
     .text = "abc",
     .cursor = 0,
     .cont = true},
    {.name = "del", .start = "abc", .keys = {kHome, kDel, kEnter}, .text = "bc", .cursor = 0},
    {.name = "ctrl-g",
     .start = "abc",
     .keys = {kHome, kRight, kCtrlG, kEnter},
     .text = "ac",
     .cursor = 1},
    {.name = "del at the end does nothing",
     .start = "abc",
     .keys = {kDel, kCtrlG, kEnter},
     .text = "abc",
     .cursor = 3,
     .cont = true},
    {.name = "backspace",
     .start = "abc",
     .keys = {kBackspace, kEnter},
     .text = "ab",
     .cursor = 2,
     .cont = true},
    {.name = "backspace in the middle",
     .start = "abc",
     .keys = {kLeft, kBackspace, 'X', kEnter},
     .text = "aXc",
     .cursor = 2,
     .cont = true},
    {.name = "backspace at the start does nothing",
     .start = "abc",
     .keys = {kBackspace, kEnter},
     .text = "abc",
     .cursor = 0},
    {.name = "ctrl-y",
     .start = "abcdef",
     .keys = {kHome, kRight, kRight, kCtrlY, kEnter},
     .text = "ab",
     .cursor = 2},
    {.name = "ctrl-u from the cursor",
     .start = "abc def",
     .keys = {kHome, kRight, kCtrlU, kEnter},
     .text = "aBC DEF",
     .cursor = 1},
    {.name = "ctrl-u knows the sharp s",
     .start = "stra\xE1"
              "e",
     .keys = {kHome, kCtrlU, kEnter},
     .text = "STRASE",
     .cursor = 0},
    {.name = "ctrl-l from the cursor",
     .start = "ABC D\x9A",
     .keys = {kHome, kRight, kRight, kRight, kRight, kCtrlL, kEnter},
     .text = "ABC d\x81",
     .cursor = 4},
    {.name = "ctrl-r restores and goes to the start",
     .start = "Smith",
     .keys = {kBackspace, kBackspace, 'x', kCtrlR, 'J', kEnter},
     .text = "JSmith",
     .cursor = 1,
     .cont = true},
    {.name = "ctrl-r after the first key replaced the text",
     .start = "Smith",
     .keys = {'J', 'o', kCtrlR, kEnter},
     .text = "Smith",
     .cursor = 0},
    {.name = "esc keeps the edit",
     .start = "abc",
     .keys = {'d', kEsc},
     .text = "abcd",
     .cursor = 4,
     .cont = true,
     .terminator = kEsc},
    {.name = "tab", .start = "abc", .keys = {key::kTab}, .text = "abc", .terminator = key::kTab},
    {.name = "shift-tab",
     .start = "abc",
     .keys = {key::kShiftTab},
     .text = "abc",
     .terminator = key::kShiftTab},
    {.name = "up", .start = "abc", .keys = {key::kUp}, .text = "abc", .terminator = key::kUp},
    {.name = "down", .start = "abc", .keys = {key::kDown}, .text = "abc", .terminator = key::kDown},
    {.name = "terminators are tested upper-cased",
     .start = "abc",
     .keys = {'x', 'y'},
     .text = "x",
     .terminator = 'Y',
     .terminators = KeySet{'Y', 'N'}},
    {.name = "a terminator wins over an editing key",
     .start = "abc",
     .keys = {kCtrlR},
     .text = "abc",
     .terminator = kCtrlR,
     .terminators = KeySet{kCtrlR}},
    {.name = "a text longer than the field is cut",
     .start = "abcdef",
     .keys = {kEnter},
     .text = "abc",
     .cursor = 3,
     .cont = true,
     .width = 3},
    {.name = "width 1",
     .start = "",
     .keys = {'a', 'b', kEnter},
     .text = "a",
     .cursor = 1,
     .width = 1,
     .beeps = 1},
};

TEST_F(FieldEditorTest, EditingKeys) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    // New devices for each row keep sounds, cursor and leftover keys of one case out of the next.
    VirtualClock clock;
    HeadlessDisplay display;
    ScriptedInput input{clock};
    Screen screen{display, clock};
    Keyboard keyboard{input, screen};
    int cursor_col = -1;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      // Queued just before the last key, the callback runs when the earlier keys have taken effect
      // but the terminator has not. After the return it would be too late, as the editor hides the
      // cursor when it is done.
      if (i + 1 == c.keys.size())
        input.Then([&] { cursor_col = display.cursor_col(); });
      input.Key(c.keys[i]);
    }
    EditFieldOptions o = Options(c.width, c.cont);
    // Replaces the form's terminators, so that a row can make a letter or an editing key end the
    // field.
    o.terminators = c.terminators;
    std::string text = c.start;
    const KeyCode terminator = EditField(keyboard, country_, text, o);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(terminator, c.terminator);
    // Rows that leave cursor at -1 skip this check. The others give an index into the text, which
    // becomes a screen column by adding the field's first column.
    if (c.cursor >= 0) {
      EXPECT_EQ(cursor_col, o.col + c.cursor);
    }
    // Counts sounds of whatever kind, so an unexpected one fails the row as well.
    EXPECT_EQ(static_cast<int>(display.sounds().size()), c.beeps);
    // A key left in the script means the editor ended too early.
    EXPECT_TRUE(input.empty());
  }
}

TEST_F(FieldEditorTest, DrawsTheFieldWhileEditingAndAfter) {
  std::string during;
  std::uint8_t during_attr = 0;
  // Home and Del turn abcd into bcd, leaving five of the eight cells to the fill character. The
  // callback must come before Enter, which redraws the field in its final look.
  input_.Key(kHome).Key(kDel).Then([&] {
    during = screen_.TextAt(10, 5, 8);
    // Column 14 lies behind the three letters in columns 10 to 12, so this checks that the fill
    // cells have the edit attribute too.
    during_attr = screen_.AttributeAt(14, 5);
  });
  input_.Key(kEnter);
  std::string text = "abcd";
  Edit(text, Options(8, false));
  EXPECT_EQ(during, std::string("bcd") + std::string(5, kFill));
  EXPECT_EQ(during_attr, kEdit);
  // Afterwards: blanks and the text in the done attribute, cursor hidden.
  screen_.Present();
  // Mind the order of arguments: the display's Text takes the row first, while TextAt of the
  // screen and both attribute calls take the column first.
  EXPECT_EQ(display_.Text(5, 10, 8), "bcd     ");
  for (int col = 10; col < 18; ++col)
    EXPECT_EQ(display_.Attr(col, 5), kDone) << col;
  EXPECT_EQ(display_.Attr(18, 5), 0x07);  // nothing beyond the field
  EXPECT_EQ(display_.cursor(), CursorShape::kHidden);
  // The done attribute also stays behind as the screen's current text colour.
  EXPECT_EQ(screen_.text_colour(), kDone);
}

TEST_F(FieldEditorTest, RedrawsAfterEachKindOfChange) {
  struct Case {
    const char* name;
    std::string start;
    bool cont;
    std::vector<KeyCode> keys;
    std::string shown;  // the 8 field cells after the keys
  };
  // The expected text is padded to eight cells with the fill character, so remains of a longer
  // text would show. For ctrl-y, three steps left from index 6 of abcdef reach 3, and the cut
  // leaves abc and five fill cells.
  const Case cases[] = {
      {"first key", "Smith", false, {'J'}, "J" + std::string(7, kFill)},
      {"insert", "abc", true, {kHome, 'X'}, "Xabc" + std::string(4, kFill)},
      {"backspace", "abc", true, {kBackspace}, "ab" + std::string(6, kFill)},
      {"ctrl-y", "abcdef", true, {kLeft, kLeft, kLeft, kCtrlY}, "abc" + std::string(5, kFill)},
      {"ctrl-u", "abc", true, {kHome, kCtrlU}, "ABC" + std::string(5, kFill)},
      {"ctrl-r", "abc", true, {kBackspace, kBackspace, 'x', kCtrlR}, "abc" + std::string(5, kFill)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock clock;
    HeadlessDisplay display;
    ScriptedInput input{clock};
    Screen screen{display, clock};
    Keyboard keyboard{input, screen};
    std::string shown;
    for (KeyCode k : c.keys)
      input.Key(k);
    // Reads the cells after the row's last key and before Enter, while the fill character is still
    // drawn.
    input.Then([&] { shown = screen.TextAt(10, 5, 8); }).Key(kEnter);
    std::string text = c.start;
    EditField(keyboard, country_, text, Options(8, c.cont));
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(FieldEditorTest, CursorIsABlockAtTheInsertionPoint) {
  // These starting values differ from the expected ones, so the test fails if the callback does
  // not run.
  CursorShape shape = CursorShape::kHidden;
  int col = 0;
  int row = 0;
  // The cursor starts at index 3 behind abc; one step left makes it 2, which is column 10 + 2 =
  // 12.
  input_.Key(kLeft).Then([&] {
    shape = display_.cursor();
    col = display_.cursor_col();
    row = display_.cursor_row();
  });
  input_.Key(kEnter);
  std::string text = "abc";
  Edit(text, Options(8, true));
  EXPECT_EQ(shape, CursorShape::kBlock);
  EXPECT_EQ(col, 12);
  EXPECT_EQ(row, 5);
}

TEST_F(FieldEditorTest, FlushesTheKeyboardBeforeEditing) {
  // Compares with the count before the call, so the test depends on no fixed number of flushes.
  // The queued Enter has to survive the flush, or the editor would run out of script.
  const int before = input_.flushes();
  input_.Key(kEnter);
  std::string text;
  Edit(text, Options(4, false));
  EXPECT_GT(input_.flushes(), before);
}

TEST_F(FieldEditorTest, CharacterWithTheF1CodeIsTyped) {
  // Code 187 typed through the numeric keypad is a character, not F1.
  input_.Raw(BiosKey{187, 0}).Key(kEnter);
  EditFieldOptions o = Options(8, true);
  // The default set ends at 126 and would refuse code 187 before the test could tell a character
  // from F1.
  o.allowed = KeySet::Range(32, 255);
  std::string text = "ab";
  Edit(text, o);
  EXPECT_EQ(text, "ab\xBB");
  EXPECT_TRUE(display_.sounds().empty());
}

// The help box's inner lines (columns left+1 .. left+53), top+1 .. top+14.
const char* const kEnglishLines[] = {
    "  \x1B     Ctrl-S move one character to the left",
    "  \x1A     Ctrl-D move one character to the right",
    " [home] Ctrl-A move to first position of input field",
    " [end]  Ctrl-F move to last position of input field",
    " [del]  Ctrl-G delete character on cursor position",
    " [backspace]   delete character left from cursor",
    " Ctrl-Y        delete to end of input line",
    " Ctrl-U        convert to uppercase letters",
    " Ctrl-L        convert to lowercase letters",
    " Ctrl-R        revert to previous input",
    " \x18 [shift tab] move to previous input field",
    " \x19 [tab]       move to next input field",
    " [esc]         abort input",
    " [enter] \x11\xC4\xD9   finish input for all fields",
};

// Fourteen entries, one for each inner row, like the English table. Two texts are split behind a
// hex escape because the next letter, b or c, would otherwise be read as a further hex digit; the
// compiler joins the halves again.
const char* const kGermanLines[] = {
    " \x1B oder ^S      ein Zeichen nach links",
    " \x1A oder ^D      ein Zeichen nach rechts",
    " [Pos1] oder ^A zum ersten Zeichen",
    " [Ende] oder ^F zum letzten Zeichen",
    " [Entf] oder ^G Zeichen an Cursorposition l\x94schen",
    " Backspace      Zeichen links vom Cursor l\x94schen",
    " ^Y             ab Cursorposition l\x94schen",
    " ^U             ab Cursorposition in Gro\xE1"
    "buchstaben",
    " ^L             ab Cursorposition in Kleinbuchstaben",
    " \x18 Cursor up    zum vorhergehenden Eingabefeld",
    " \x19 Cursor down  zum n\x84"
    "chsten Eingabefeld",
    " ^R             Eingabe widerrufen",
    " [Esc]          Eingabe abbrechen",
    " [Return] \x11\xC4\xD9   Eingabe beenden",
};

// Highlighted cells of each line, as column offsets from the box's left.
struct Marked {
  // Counted from the top frame as 0, so row 1 is the first inner line and belongs to entry 0 of
  // the line tables.
  int row;
  int col;
  // The marked cells run from col to col + count - 1.
  int count;
};
// Column c is character c - 1 of the line, as the frame takes column 0. {7, 2, 4} and {7, 7, 1}
// mark "Ctrl" and "Y" in the seventh line and leave the hyphen between them normal.
const Marked kEnglishMarks[] = {
    {1, 3, 10}, {1, 14, 1}, {2, 3, 10}, {2, 14, 1}, {3, 3, 4},   {3, 9, 4},  {3, 14, 1}, {4, 3, 3},
    {4, 9, 4},  {4, 14, 1}, {5, 3, 3},  {5, 9, 4},  {5, 14, 1},  {6, 3, 9},  {7, 2, 4},  {7, 7, 1},
    {8, 2, 4},  {8, 7, 1},  {9, 2, 4},  {9, 7, 1},  {10, 2, 4},  {10, 7, 1}, {11, 2, 1}, {11, 5, 9},
    {12, 2, 1}, {12, 5, 3}, {13, 3, 3}, {14, 3, 5}, {14, 10, 3},
};
// Here the caret belongs to the mark, but the brackets and the word "oder" do not: {3, 3, 4} is
// "Pos1" and {3, 14, 2} is "^A".
const Marked kGermanMarks[] = {
    {1, 2, 1},  {1, 9, 2},  {2, 2, 1},  {2, 9, 2},  {3, 3, 4},  {3, 14, 2},  {4, 3, 4},
    {4, 14, 2}, {5, 3, 4},  {5, 14, 2}, {6, 2, 9},  {7, 2, 2},  {8, 2, 2},   {9, 2, 2},
    {10, 2, 1}, {11, 2, 1}, {12, 2, 2}, {13, 3, 3}, {14, 3, 6}, {14, 11, 3},
};

struct HelpSeen {
  std::vector<std::string> lines;
  std::vector<std::vector<std::uint8_t>> attrs;
  std::string top_frame;
  // Starts as a block so that the hidden cursor the test expects must really have been read.
  CursorShape cursor = CursorShape::kBlock;
};

// What the program drew while the help waits (the live buffer; the display
// shows it at the wait).
HelpSeen ReadHelp(const Screen& s, const HeadlessDisplay& d, int left, int top) {
  HelpSeen seen;
  // 53 inner columns and the two corners.
  seen.top_frame = s.TextAt(left, top, 55);
  for (int r = 1; r <= 14; ++r) {
    seen.lines.push_back(s.TextAt(left + 1, top + r, 53));
    std::vector<std::uint8_t> a;
    for (int c = 1; c <= 53; ++c)
      a.push_back(s.AttributeAt(left + c, top + r));
    seen.attrs.push_back(a);
  }
  // The cursor shape is taken from the display, unlike the text and attributes, which come from
  // the screen's buffer.
  seen.cursor = d.cursor();
  return seen;
}

// Brings a table line to the inner width of 53, so the comparison also proves that the rest of the
// row is blank.
std::string Padded(const char* line) {
  std::string s = line;
  s.resize(53, ' ');
  return s;
}

// Compares the 14 lines and the attribute of each inner cell, so a highlight that is too long
// fails as surely as a missing one.
void ExpectHelp(const HelpSeen& seen, const char* const* lines, const Marked* marks,
                std::size_t mark_count) {
  // Guards the indexing below: if the callback did not run, lines is empty. ASSERT leaves this
  // helper only, and the calling test goes on.
  ASSERT_EQ(seen.lines.size(), 14u);
  for (int r = 0; r < 14; ++r) {
    EXPECT_EQ(seen.lines[r], Padded(lines[r])) << "row " << r + 1;
    for (int c = 1; c <= 53; ++c) {
      // A cell is highlighted when at least one mark covers it; cells outside the marks must have
      // the normal attribute.
      bool high = false;
      for (std::size_t m = 0; m < mark_count; ++m) {
        const Marked& k = marks[m];
        if (k.row == r + 1 && c >= k.col && c < k.col + k.count)
          high = true;
      }
      EXPECT_EQ(seen.attrs[r][c - 1], high ? kHelpHigh : kHelpNormal)
          << "row " << r + 1 << " col " << c;
    }
  }
}

TEST_F(FieldEditorTest, EnglishKeyHelp) {
  HelpSeen seen;
  // Cursor behind "abc" at column 13 of row 5: box at (3, 2).
  input_.Key(key::kF1).Then([&] { seen = ReadHelp(screen_, display_, 3, 2); }).Char('q');
  // This callback is queued behind the q that closes the help, so it sees the cursor after the
  // editor has taken over again.
  int col_after = 0;
  input_.Then([&] { col_after = display_.cursor_col(); }).Key(kEnter);
  std::string text = "abc";
  // Lies partly under the box, which starts at column 3 of row 2, and so shows whether closing the
  // help restores what was there.
  screen_.WriteAt(1, 3, "behind the help", 0x07);
  EXPECT_EQ(Edit(text, Options(8, true)), kEnter);
  EXPECT_EQ(seen.top_frame, "\xDA" + std::string(53, '\xC4') + "\xBF");
  ExpectHelp(seen, kEnglishLines, kEnglishMarks, std::size(kEnglishMarks));
  EXPECT_EQ(seen.cursor, CursorShape::kHidden);
  // The key that closed the help was discarded, the screen came back and the
  // cursor is in the field again.
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(col_after, 13);
  screen_.Present();
  EXPECT_EQ(display_.Text(3, 1, 15), "behind the help");
  // Where the top frame began there are blanks again.
  EXPECT_EQ(display_.Text(2, 3, 5), "     ");
}

TEST_F(FieldEditorTest, GermanKeyHelp) {
  // 49 is the telephone code of Germany and selects the German texts.
  country_.country_code = 49;
  HelpSeen seen;
  // Two keys must follow F1: Esc is for the help and the Enter below for the editor.
  input_.Key(key::kF1).Then([&] { seen = ReadHelp(screen_, display_, 3, 2); }).Key(kEsc);
  input_.Key(kEnter);
  std::string text = "abc";
  Edit(text, Options(8, true));
  ExpectHelp(seen, kGermanLines, kGermanMarks, std::size(kGermanMarks));
  // Skips the leading blank and takes the 48 characters of the text, which shows that the longest
  // part of this line is not cut by the box.
  EXPECT_EQ(seen.lines[4].substr(1, 48), "[Entf] oder ^G Zeichen an Cursorposition l\x94schen");
}

TEST_F(FieldEditorTest, KeyHelpBoxFollowsTheCursor) {
  struct Case {
    int x, y, left, top;
  };
  // The cases fit left = x - 28 held within 3..22 and top = y - 6 held within 2..8. The cursor at
  // (40, 10) gives (12, 4), while (80, 25) would give (52, 19) and is held at (22, 8).
  const Case cases[] = {
      {1, 1, 3, 2},    {30, 7, 3, 2},   {31, 8, 3, 2},   {40, 10, 12, 4},
      {49, 13, 21, 7}, {50, 14, 22, 8}, {80, 25, 22, 8},
  };
  for (const Case& c : cases) {
    const HelpBoxOrigin o = KeyHelpBoxOrigin(c.x, c.y);
    EXPECT_EQ(o.left, c.left) << c.x;
    EXPECT_EQ(o.top, c.top) << c.y;
  }
  // On the screen: a field at column 60 of row 20, cursor at its start.
  std::string corner;
  std::string bottom_right;
  std::uint8_t shadow = 0;
  input_.Key(key::kF1).Then([&] {
    // The cursor at (60, 20) puts the box at (22, 8). With 55 columns and 16 rows its last corner
    // is (76, 23), and the cell read for the shadow lies two columns right of it and one row
    // below.
    corner = screen_.TextAt(22, 8, 1);
    bottom_right = screen_.TextAt(76, 23, 1);
    shadow = screen_.AttributeAt(78, 24);
  });
  input_.Char('x').Key(kEnter);
  EditFieldOptions o = Options(10, false);
  o.col = 60;
  o.row = 20;
  std::string text = "abc";
  Edit(text, o);
  EXPECT_EQ(corner, "\xDA");
  EXPECT_EQ(bottom_right, "\xD9");
  EXPECT_NE(shadow, 0x07);  // the shadow darkened the cell under it
}

TEST_F(FieldEditorTest, KeyHelpClosesByItselfAfterAMinute) {
  // No key follows F1, so the help has to end by its own time limit. The editor then asks for
  // another key and finds the script empty, and the exception is the expected way out of the call.
  input_.Key(key::kF1);
  std::string text = "abc";
  // Time is read from the virtual clock that drives the input, so the minute is simulated; the
  // limits below leave one second on either side.
  const std::uint64_t start = clock_.MonotonicMs();
  EXPECT_THROW(Edit(text, Options(8, true)), ScriptExhausted);
  const std::uint64_t waited = clock_.MonotonicMs() - start;
  EXPECT_GE(waited, 59000u);
  EXPECT_LE(waited, 61000u);
  // The editor was waiting for a key again, with the help gone.
  EXPECT_EQ(display_.Text(2, 3, 1), " ");
  EXPECT_EQ(display_.cursor(), CursorShape::kBlock);
}

TEST_F(FieldEditorTest, FormHelpLine) {
  // Both rows are filled with x first, so that cells the help line fails to overwrite are seen.
  screen_.WriteAt(1, 24, std::string(80, 'x'), 0x07);
  screen_.WriteAt(1, 25, std::string(80, 'x'), 0x07);
  ShowFormHelp(screen_);
  screen_.Present();
  const ColourScheme& c = screen_.colours();
  const std::string expected =
      std::string(8, ' ') +
      "\x18 \x19 [tab] [shift tab] move  [enter] accept  [esc] abort  F1 help";
  EXPECT_EQ(display_.Text(24), expected + std::string(80 - expected.size(), ' '));
  EXPECT_EQ(display_.Text(25), std::string(80, ' '));
  // The highlighted characters of row 24 strung together from left to right. The blank between the
  // two arrows is highlighted as well, while brackets and explanations are not.
  const std::string high =
      "\x18 \x19"
      "tabshift tabenterescF1";
  std::string seen_high;
  for (int col = 1; col <= 80; ++col) {
    const std::uint8_t a = display_.Attr(col, 24);
    // If the scheme used one colour for both, highlighted cells could not be told apart; nothing
    // is collected then and the comparison below fails.
    if (a == c.StatusHighlight && c.StatusHighlight != c.StatusColour) {
      seen_high += display_.Text(24, col, 1);
    } else {
      EXPECT_EQ(a, c.StatusColour) << col;
    }
  }
  EXPECT_EQ(seen_high, high);
  EXPECT_EQ(display_.Attr(1, 25), c.StatusColour);
}

TEST_F(FieldEditorTest, ToggleListHelpLine) {
  // This help line takes row 25 alone, so the text in the row above must survive.
  screen_.WriteAt(1, 24, "row 24 stays", 0x07);
  ShowToggleListHelp(screen_);
  screen_.Present();
  const ColourScheme& c = screen_.colours();
  const std::string expected =
      std::string(7, ' ') +
      "\x18 \x19 [home] [end] move  [space] toggle  [return] accept  [esc] quit";
  EXPECT_EQ(display_.Text(25), expected + std::string(80 - expected.size(), ' '));
  EXPECT_EQ(display_.Text(24, 1, 12), "row 24 stays");
  // Seven blanks put the first arrow in column 8. A blank, the second arrow and another blank
  // follow, so the bracket is in column 12 and "home" starts in 13.
  EXPECT_EQ(display_.Attr(8, 25), c.StatusHighlight);
  EXPECT_EQ(display_.Attr(12, 25), c.StatusColour);     // "["
  EXPECT_EQ(display_.Attr(13, 25), c.StatusHighlight);  // "home"
}

TEST(FormConventionTest, NextStep) {
  struct Case {
    KeyCode key;
    int field;
    FormAction action;
    int next;
  };
  // With three fields, moves wrap at both ends: Down from 2 goes to 0 and Up from 0 goes to 2.
  // Enter and Esc report their action and leave the field number as it was.
  const Case cases[] = {
      {key::kTab, 0, FormAction::kMove, 1},      {key::kDown, 2, FormAction::kMove, 0},
      {key::kShiftTab, 1, FormAction::kMove, 0}, {key::kUp, 0, FormAction::kMove, 2},
      {key::kEnter, 1, FormAction::kAccept, 1},  {key::kEsc, 1, FormAction::kAbort, 1},
  };
  for (const Case& c : cases) {
    const FormStep step = NextFormStep(c.key, c.field, 3);
    EXPECT_EQ(step.action, c.action) << int{c.key};
    EXPECT_EQ(step.field, c.next) << int{c.key};
  }
  EXPECT_EQ(FormTerminators(),
            (KeySet{key::kTab, key::kShiftTab, key::kUp, key::kDown, key::kEnter, key::kEsc}));
}

TEST_F(FieldEditorTest, TwoFieldDialog) {
  // Type into the first field, go down, type into the second, wrap up twice
  // (back to the second) and accept.
  input_.Text("ab").Key(key::kDown).Text("cd").Key(key::kUp).Key(key::kUp).Char('e').Key(kEnter);
  std::string fields[2] = {"11", "22"};
  int field = 0;
  FormStep step;
  for (;;) {
    // A new set of options for each visit with cont false, so the first character typed after
    // coming back replaces the field's text.
    EditFieldOptions o = Options(8, false);
    o.row = 5 + field;
    step = NextFormStep(Edit(fields[field], o), field, 2);
    if (step.action != FormAction::kMove)
      break;
    // Taken over only for a move; accepting or aborting leaves the loop first.
    field = step.field;
  }
  EXPECT_EQ(step.action, FormAction::kAccept);
  // The second visit to the first field typed nothing, so ab stays. In the second field cd was
  // replaced by e on the return.
  EXPECT_EQ(fields[0], "ab");
  EXPECT_EQ(fields[1], "e");
}

TEST(NameCharacterSetTest, DependsOnChecking) {
  const KeySet on = NameCharacterSet(true);
  const KeySet off = NameCharacterSet(false);
  // With checking the set is 32 to 126, which makes 95 codes. Without it the codes 128 to 255 come
  // in as well: 95 + 128 = 223, as 127 stays out both times.
  EXPECT_EQ(on.Count(), 95u);
  EXPECT_TRUE(on.Has(' ') && on.Has('~') && !on.Has(31) && !on.Has(127) && !on.Has(0x81));
  EXPECT_EQ(off.Count(), 223u);
  EXPECT_TRUE(off.Has(0x81) && off.Has(255) && !off.Has(127) && !off.Has(31));
}

// Letters above 127 share their codes with the extended keys (8Fh is
// Shift-Tab's, C8h Up's, D0h Down's): typed, they are text, never the end
// of the field.
TEST_F(FieldEditorTest, HighLettersAreTypedNotTakenForTerminators) {
  const std::string letters = "\x8F\xC8\xD0\x90";
  // Raw sends the code with a zero second byte, as a typed character. The cast to an unsigned byte
  // is needed because char may be signed and these codes lie above 127.
  for (char ch : letters)
    input_.Raw(BiosKey{static_cast<std::uint8_t>(ch), 0});
  input_.Key(key::kShiftTab);
  EditFieldOptions o = Options(10, true);
  o.allowed = NameCharacterSet(false);
  std::string text = "A";
  // The real Shift-Tab ends the field although the letter 8Fh with the same code was just taken as
  // text, so the editor must tell the two apart by more than the code.
  EXPECT_EQ(Edit(text, o), key::kShiftTab);
  EXPECT_EQ(text, "A" + letters);
  // Checks that the letters were also drawn, not merely stored.
  EXPECT_EQ(screen_.TextAt(10, 5, 5), "A" + letters);
  EXPECT_TRUE(input_.empty());
}

}  // namespace
}  // namespace tessel
