/*
 * Runs one text field as a loop: place the cursor, read a key, test it as a terminator, otherwise
 * let it edit the text and redraw the cells it changed. EditField builds a FieldEdit for a single
 * call; it works directly on the caller's string and keeps a copy for Ctrl-R. The cursor index
 * stays between 0 and the text length, and the text never exceeds the width, which is what the
 * erase, insert and substr calls rely on. Dialogs with several fields pass FormTerminators to the
 * editor and hand the returned key to NextFormStep to choose the next field.
 */
#include "ui/field_editor.h"

#include <algorithm>
#include <string_view>

#include "ui/text.h"

namespace tessel {

namespace {

constexpr char kFieldFill = '\xB0';  // light shade: the empty part of a field
constexpr int kHelpWidth = 54;       // right column = left + 54
constexpr int kHelpHeight = 15;      // bottom row = top + 15
// The key help waits about a minute: 120 half-second steps.
constexpr int kHelpWaitSteps = 120;

// One piece of the key help: row and column offsets from the box's corner.
struct HelpPiece {
  // Offsets 0 and 15 are the frame's rows, so pieces use rows 1 to 14; likewise column 54 is the
  // right frame, and a text has to end before it.
  int row;
  int col;
  // A hex escape swallows every hex digit that follows it, so a literal must be split where the
  // next letter is one: \xE1 before "buchstaben" would otherwise take the b as well.
  std::string_view text;
  bool highlight;
};

// Drawn in order: each line's text first, then its key names over it.
constexpr HelpPiece kEnglishHelp[] = {
    {1, 3, "-     Ctrl-S move one character to the left", false},
    {1, 3, "\x1B     Ctrl", true},
    {1, 14, "S", true},
    {2, 3, "-     Ctrl-D move one character to the right", false},
    {2, 3, "\x1A     Ctrl", true},
    {2, 14, "D", true},
    {3, 2, "[home] Ctrl-A move to first position of input field", false},
    {3, 3, "home", true},
    {3, 9, "Ctrl", true},
    {3, 14, "A", true},
    {4, 2, "[end]  Ctrl-F move to last position of input field", false},
    {4, 3, "end", true},
    {4, 9, "Ctrl", true},
    {4, 14, "F", true},
    {5, 2, "[del]  Ctrl-G delete character on cursor position", false},
    {5, 3, "del", true},
    {5, 9, "Ctrl", true},
    {5, 14, "G", true},
    {6, 2, "[backspace]   delete character left from cursor", false},
    {6, 3, "backspace", true},
    {7, 2, "Ctrl-Y        delete to end of input line", false},
    {7, 2, "Ctrl", true},
    {7, 7, "Y", true},
    {8, 2, "Ctrl-U        convert to uppercase letters", false},
    {8, 2, "Ctrl", true},
    {8, 7, "U", true},
    {9, 2, "Ctrl-L        convert to lowercase letters", false},
    {9, 2, "Ctrl", true},
    {9, 7, "L", true},
    {10, 2, "Ctrl-R        revert to previous input", false},
    {10, 2, "Ctrl", true},
    {10, 7, "R", true},
    {11, 2, "  [shift tab] move to previous input field", false},
    {11, 2, "\x18", true},
    {11, 5, "shift tab", true},
    {12, 2, "  [tab]       move to next input field", false},
    {12, 2, "\x19", true},
    {12, 5, "tab", true},
    {13, 2, "[esc]         abort input", false},
    {13, 3, "esc", true},
    {14, 2, "[enter]       finish input for all fields", false},
    {14, 3, "enter", true},
    {14, 10, "\x11\xC4\xD9", true},
};

// The umlauts are code page 437: \x94 o-umlaut, \xE1 sharp s, \x84 a-umlaut.
constexpr HelpPiece kGermanHelp[] = {
    {1, 4, "oder ^S      ein Zeichen nach links", false},
    {1, 2, "\x1B", true},
    {1, 9, "^S", true},
    {2, 4, "oder ^D      ein Zeichen nach rechts", false},
    {2, 2, "\x1A", true},
    {2, 9, "^D", true},
    {3, 2, "[Pos1] oder ^A zum ersten Zeichen", false},
    {3, 3, "Pos1", true},
    {3, 14, "^A", true},
    {4, 2, "[Ende] oder ^F zum letzten Zeichen", false},
    {4, 3, "Ende", true},
    {4, 14, "^F", true},
    {5, 2,
     "[Entf] oder ^G Zeichen an Cursorposition l\x94"
     "schen",
     false},
    {5, 3, "Entf", true},
    {5, 14, "^G", true},
    {6, 17,
     "Zeichen links vom Cursor l\x94"
     "schen",
     false},
    {6, 2, "Backspace", true},
    {7, 17,
     "ab Cursorposition l\x94"
     "schen",
     false},
    {7, 2, "^Y", true},
    {8, 17,
     "ab Cursorposition in Gro\xE1"
     "buchstaben",
     false},
    {8, 2, "^U", true},
    {9, 17, "ab Cursorposition in Kleinbuchstaben", false},
    {9, 2, "^L", true},
    {10, 4, "Cursor up    zum vorhergehenden Eingabefeld", false},
    {10, 2, "\x18", true},
    {11, 4,
     "Cursor down  zum n\x84"
     "chsten Eingabefeld",
     false},
    {11, 2, "\x19", true},
    {12, 17, "Eingabe widerrufen", false},
    {12, 2, "^R", true},
    {13, 2, "[Esc]          Eingabe abbrechen", false},
    {13, 3, "Esc", true},
    {14, 17, "Eingabe beenden", false},
    {14, 2, "[", false},
    {14, 9, "]", false},
    {14, 3, "Return", true},
    {14, 11, "\x11\xC4\xD9", true},
};

// Used for the terminator test and the returned key only; the key passed on for editing keeps its
// case, so typed lowercase letters stay lowercase.
KeyCode UpperKey(KeyCode code) {
  return code >= 'a' && code <= 'z' ? static_cast<KeyCode>(code - 'a' + 'A') : code;
}

// The cursor index for Ctrl-Left: behind the last hyphen left of the
// character before the cursor, else behind the last blank there, else 0.
int WordLeft(const std::string& text, int c) {
  // Leaving out the character just before the cursor lets repeated presses get past a mark the
  // cursor already stands behind. In "AB-CD EF" with c = 3 the scope is "AB", so the result is 0.
  // At c = 0 the whole text is searched, so the cursor wraps to behind the last mark.
  const std::string_view scope =
      c == 0 ? std::string_view(text) : std::string_view(text).substr(0, c - 1);
  // The hyphen is tried over the whole scope before the blank, so it wins even when a blank is
  // nearer: "AB-CD EF" with c = 8 gives 3, not 6.
  for (char mark : {'-', ' '}) {
    const std::size_t at = scope.rfind(mark);
    if (at != std::string_view::npos)
      return static_cast<int>(at) + 1;
  }
  return 0;
}

// The cursor index for Ctrl-Right: behind the next blank after the cursor,
// else behind the next hyphen, else 0.
int WordRight(const std::string& text, int c) {
  // A blank is preferred even when a hyphen comes first. With neither mark ahead the 0 for "not
  // found" is returned as the index, which sends the cursor to the start of the field.
  int pos = PosFrom(" ", text, c);
  if (pos == 0)
    pos = PosFrom("-", text, c);
  return pos;
}

// The editing state of one call.
class FieldEdit {
 public:
  // Holds references to the caller's text and options, so both must outlive the object. The width
  // is clamped to 1-80 before anything uses it, so even a width of 0 leaves room for one
  // character.
  FieldEdit(Keyboard& keyboard, const CountryInfo& country, std::string& text,
            const EditFieldOptions& o)
      : keyboard_(keyboard),
        screen_(keyboard.screen()),
        country_(country),
        o_(o),
        width_(std::clamp(o.width, 1, kMaxFieldWidth)),
        text_(text),
        continue_(o.continue_edit) {
    // A text longer than the field would put the cursor outside it.
    if (static_cast<int>(text_.size()) > width_)
      text_.resize(static_cast<std::size_t>(width_));
    // Copied after the cut, so Ctrl-R can never bring back a text longer than the field. The cut
    // itself changes the caller's string even if no key edits it.
    original_ = text_;
  }

  // Keys typed before the field appeared are flushed and do not reach it. The terminator test
  // comes before the dispatch, so a key that is in the terminator set loses its editing function:
  // with F1 in the set, F1 ends the field instead of showing the help.
  KeyCode Run() {
    screen_.set_text_colour(o_.edit_attr);
    DrawField();
    c_ = continue_ ? Length() : 0;
    keyboard_.FlushKeyboard();
    KeyCode terminator = 0;
    for (;;) {
      screen_.BlockCursor(o_.col + c_, o_.row);
      const KeyRead key = keyboard_.ReadEditKey();
      terminator = UpperKey(key.code);
      // Characters above 127 share their codes with the extended keys (the
      // code page 437 letter 8Fh reads as Shift-Tab), so only characters
      // below 128 and extended keys can end the field.
      if ((key.extended || key.code < 128) && o_.terminators.Has(terminator))
        break;
      if (key.extended) {
        ExtendedKey(key.code);
      } else {
        OrdinaryKey(key.code);
      }
      // Any first key that does not end the field switches to inserting, even a cursor key or an
      // ignored one. Pressing Home first therefore keeps the old text, while typing a character
      // first replaces it.
      continue_ = true;
    }
    screen_.HideCursor();
    screen_.set_text_colour(o_.done_attr);
    // Blanks the full width first, because the text may be shorter and the fill characters behind
    // it would otherwise stay on screen.
    screen_.FillArea(o_.col, o_.row, o_.col + width_ - 1, o_.row, ' ', o_.done_attr);
    screen_.WriteAt(o_.col, o_.row, text_, o_.done_attr);
    return terminator;
  }

 private:
  int Length() const { return static_cast<int>(text_.size()); }
  std::size_t At() const { return static_cast<std::size_t>(c_); }

  void DrawField() {
    // A plain char may be signed, which would make the fill character negative; the cast keeps it
    // at B0h.
    screen_.FillArea(o_.col, o_.row, o_.col + width_ - 1, o_.row,
                     static_cast<std::uint8_t>(kFieldFill), o_.edit_attr);
    screen_.WriteAt(o_.col, o_.row, text_, o_.edit_attr);
  }
  // The text from the cursor onward, with one fill character where a
  // deleted character was.
  void DrawRestAfterDelete() {
    // Expects the character to be erased already. Deleting B from "ABCD" leaves "ACD"; "CD" plus
    // one fill character is written from the cursor, and the fill covers the old D.
    screen_.WriteAt(o_.col + c_, o_.row, text_.substr(At()) + kFieldFill, o_.edit_attr);
  }

  void ExtendedKey(KeyCode code) {
    switch (code) {
      case key::kHome:
        c_ = 0;
        break;
      case key::kEnd:
        c_ = Length();
        break;
      case key::kLeft:
        MoveLeft();
        break;
      case key::kRight:
        MoveRight();
        break;
      case key::kCtrlLeft:
        // Unlike the one-character moves, the word moves never beep; they fall back to index 0 or
        // wrap.
        c_ = WordLeft(text_, c_);
        break;
      case key::kCtrlRight:
        c_ = WordRight(text_, c_);
        break;
      case key::kDel:
        DeleteAtCursor();
        break;
      case key::kF1:
        // Passes the cursor's screen cell, not its index, because the help places its box by it
        // and puts the cursor back there.
        ShowEditKeyHelp(keyboard_, country_, o_.col + c_, o_.row, o_.help_highlight,
                        o_.help_normal);
        screen_.set_text_colour(o_.edit_attr);
        break;
      default:  // other extended keys do nothing
        break;
    }
  }

  // The editing codes are handled before the allowed set is consulted, so they can never be typed
  // into the text even if the set contains them. Any other character outside the set is dropped
  // without a beep.
  void OrdinaryKey(KeyCode code) {
    switch (code) {
      case key::kCtrlA:
        c_ = 0;
        return;
      case key::kCtrlF:
        c_ = Length();
        return;
      case key::kCtrlS:
        MoveLeft();
        return;
      case key::kCtrlD:
        MoveRight();
        return;
      case key::kCtrlG:
        DeleteAtCursor();
        return;
      case key::kBackspace:
        if (c_ > 0) {
          // The index moves first so that it names the character to erase and also the cell where
          // the redraw begins.
          --c_;
          text_.erase(At(), 1);
          DrawRestAfterDelete();
        }
        return;
      case key::kCtrlY:
        // Only ever shortens the text, since the cursor is never past its end; the full redraw
        // then puts fill characters over the removed tail.
        text_.resize(At());
        DrawField();
        return;
      case key::kCtrlU:
        // Only the part from the cursor on changes case. The redraw writes no fill characters, so
        // it depends on the conversion keeping the length.
        text_ = text_.substr(0, At()) + UpperText(text_.substr(At()));
        screen_.WriteAt(o_.col, o_.row, text_, o_.edit_attr);
        return;
      case key::kCtrlL:
        text_ = text_.substr(0, At()) + LowerText(text_.substr(At()));
        screen_.WriteAt(o_.col, o_.row, text_, o_.edit_attr);
        return;
      case key::kCtrlR:
        // The field is no longer fresh after this key, so the next typed character is inserted at
        // the start and does not replace the restored text.
        text_ = original_;
        DrawField();
        c_ = 0;
        return;
      default:
        break;
    }
    if (o_.allowed.Has(code))
      Type(static_cast<char>(code));
  }

  void MoveLeft() {
    if (c_ == 0) {
      keyboard_.Beep();
    } else {
      --c_;
    }
  }
  void MoveRight() {
    // The cursor may stand one place behind the last character, where typing appends, but no
    // further.
    if (c_ >= Length()) {
      keyboard_.Beep();
    } else {
      ++c_;
    }
  }
  void DeleteAtCursor() {
    if (c_ >= Length())
      return;
    text_.erase(At(), 1);
    DrawRestAfterDelete();
  }

  // Inserting into a full field pushes out its last character: with width 4, typing X at index 1
  // of "ABCD" first drops D, then gives "AXBC" with the cursor at 2. Behind the last column of a
  // full field there is nothing to push, so it beeps.
  void Type(char ch) {
    if (!continue_) {
      // The first key of a fresh field replaces its text.
      text_.assign(1, ch);
      DrawField();
      c_ = 1;
      return;
    }
    if (c_ >= width_) {
      keyboard_.Beep();
      return;
    }
    if (Length() >= width_)
      text_.pop_back();
    text_.insert(At(), 1, ch);
    screen_.WriteAt(o_.col + c_, o_.row, text_.substr(At()), o_.edit_attr);
    ++c_;
  }

  Keyboard& keyboard_;
  Screen& screen_;
  const CountryInfo& country_;
  const EditFieldOptions& o_;
  const int width_;
  std::string& text_;
  std::string original_;
  bool continue_;
  int c_ = 0;
};

}  // namespace

// The width is taken as given here; EditField clamps it. Callers may change the returned options
// before use, for example to add terminators.
EditFieldOptions StatusLineField(const ColourScheme& colours, int col, int width, KeySet allowed) {
  EditFieldOptions field;
  field.width = width;
  field.col = col;
  field.row = kScreenRows;
  field.allowed = std::move(allowed);
  field.terminators = KeySet{key::kEnter, key::kEsc};
  field.edit_attr = colours.StatusHighlight;
  field.done_attr = colours.StatusColour;
  field.help_highlight = colours.StatusHighlight;
  field.help_normal = colours.StatusColour;
  field.continue_edit = true;
  return field;
}

KeyCode EditField(Keyboard& keyboard, const CountryInfo& country, std::string& text,
                  const EditFieldOptions& options) {
  FieldEdit edit(keyboard, country, text, options);
  return edit.Run();
}

// The box follows the cursor only in the middle of the screen: (40, 10) gives left 12 and top 4,
// so it spans columns 12-66 and rows 4-19. The limits keep its right edge at column 76 or less and
// its bottom at row 23, clear of the two help rows.
HelpBoxOrigin KeyHelpBoxOrigin(int x, int y) {
  HelpBoxOrigin o;
  o.left = x <= 30 ? 3 : (x <= 49 ? x - 28 : 22);
  o.top = y <= 7 ? 2 : (y <= 13 ? y - 6 : 8);
  return o;
}

// Screen contents and text colour are saved before anything is drawn and put back at the end, so
// the caller need not redraw. The cursor is set again at (x, y) because it was hidden.
void ShowEditKeyHelp(Keyboard& keyboard, const CountryInfo& country, int x, int y,
                     std::uint8_t highlight, std::uint8_t normal) {
  Screen& screen = keyboard.screen();
  const HelpBoxOrigin o = KeyHelpBoxOrigin(x, y);
  const ScreenBuffer saved = screen.SaveScreen();
  const std::uint8_t saved_colour = screen.text_colour();
  screen.HideCursor();
  screen.set_text_colour(normal);
  screen.DrawBox(o.left, o.top, o.left + kHelpWidth, o.top + kHelpHeight, true);
  const bool german = country.country_code == kGermanCountryCode;
  // Generic because the two tables differ in length and so in array type. Pieces must be written
  // in table order, or a plain line would overwrite its highlighted key names.
  const auto draw = [&](const auto& pieces) {
    for (const HelpPiece& p : pieces) {
      screen.WriteAt(o.left + p.col, o.top + p.row, p.text, p.highlight ? highlight : normal);
    }
  };
  if (german) {
    draw(kGermanHelp);
  } else {
    draw(kEnglishHelp);
  }
  // WaitForKey flushes afterwards, so the key that closed the help is gone.
  keyboard.WaitForKey(kHelpWaitSteps);
  screen.RestoreScreen(saved);
  keyboard.FlushKeyboard();
  screen.set_text_colour(saved_colour);
  screen.BlockCursor(x, y);
}

void ShowFormHelp(Screen& screen) {
  const ColourScheme& c = screen.colours();
  // Row 24 is blanked by hand because ClearMessageLine is for the message line in row 25.
  screen.FillArea(1, 24, kScreenCols, 24, ' ', c.StatusColour);
  screen.ClearMessageLine();
  screen.WriteMarked(
      9, 24, "~\x18 \x19~ [~tab~] [~shift tab~] move  [~enter~] accept  [~esc~] abort  ~F1~ help",
      c.StatusHighlight, c.StatusColour);
}

void ShowToggleListHelp(Screen& screen) {
  const ColourScheme& c = screen.colours();
  screen.ClearMessageLine();
  screen.WriteMarked(
      8, 25, "~\x18 \x19~ [~home~] [~end~] move  [~space~] toggle  [~return~] accept  [~esc~] quit",
      c.StatusHighlight, c.StatusColour);
}

// Keep this set in step with the cases of NextFormStep: a key added only here would end the field
// and then reopen the same one.
KeySet FormTerminators() {
  return KeySet{key::kTab, key::kShiftTab, key::kUp, key::kDown, key::kEnter, key::kEsc};
}

FormStep NextFormStep(KeyCode terminator, int field, int count) {
  // Prevents a division by zero in the remainders below.
  if (count < 1)
    count = 1;
  switch (terminator) {
    case key::kTab:
    case key::kDown:
      return FormStep{FormAction::kMove, (field + 1) % count};
    case key::kShiftTab:
    case key::kUp:
      // Adding count first keeps the dividend from going negative, since C++ would give -1 % 3 as
      // -1. With 3 fields, going back from field 0 gives (0 + 3 - 1) % 3 = 2.
      return FormStep{FormAction::kMove, (field + count - 1) % count};
    case key::kEnter:
      return FormStep{FormAction::kAccept, field};
    case key::kEsc:
      return FormStep{FormAction::kAbort, field};
    default:
      return FormStep{FormAction::kMove, field};
  }
}

// Neither set contains 127 or the control codes below 32. The wider one admits code page letters
// above 127, which the editor never takes for terminators.
KeySet NameCharacterSet(bool wisdom) {
  if (wisdom)
    return KeySet::Range(32, 126);
  return KeySet::Range(32, 255).Remove(127);
}

}  // namespace tessel
