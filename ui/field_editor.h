// The one-line input field every typed text goes through: insert-mode
// editing with control keys, ended by a terminator key the caller chooses,
// with a pop-up of key help (German on German systems). Also the help lines
// and the field-to-field convention of the dialogs with several fields.
#pragma once

#include <cstdint>
#include <string>

#include "platform/keys.h"
#include "platform/system.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tessel {

inline constexpr int kMaxFieldWidth = 80;
// Country code that selects the German key help.
inline constexpr int kGermanCountryCode = 49;

struct EditFieldOptions {
  int width = 1;  // 1-80 columns; the text never grows beyond it
  int col = 1;    // screen position of the field's first column
  int row = 1;
  KeySet allowed;      // characters that may be typed
  KeySet terminators;  // keys that end the editing (tested upper-cased)
  std::uint8_t edit_attr = 0x70;
  std::uint8_t done_attr = 0x07;
  std::uint8_t help_highlight = 0x74;  // key names in the key help
  std::uint8_t help_normal = 0x70;     // texts and frame of the key help
  // false: the first typed character replaces the whole text; true: the
  // cursor starts behind the text and typing inserts.
  bool continue_edit = false;
};

// A field on the message line (row 25) in the status colours, ended by
// Enter or Esc, the cursor behind the text: the prompts that ask for one
// value there.
EditFieldOptions StatusLineField(const ColourScheme& colours, int col, int width, KeySet allowed);

// Edits text in place until a terminator key comes; returns that key
// upper-cased. The text holds the edit also when the key was Esc.
KeyCode EditField(Keyboard& keyboard, const CountryInfo& country, std::string& text,
                  const EditFieldOptions& options);

// Top-left corner of the key help box for the cursor at (x, y).
struct HelpBoxOrigin {
  int left = 3;
  int top = 2;
};
HelpBoxOrigin KeyHelpBoxOrigin(int x, int y);

// The key help pop-up next to the cursor at (x, y): shown over a saved copy
// of the screen until a key (discarded) or about a minute passes.
void ShowEditKeyHelp(Keyboard& keyboard, const CountryInfo& country, int x, int y,
                     std::uint8_t highlight, std::uint8_t normal);

// Help line of the dialogs with several fields (rows 24 and 25).
void ShowFormHelp(Screen& screen);
// Help line of the lists of on/off options (row 25).
void ShowToggleListHelp(Screen& screen);

// Dialogs with several fields: Tab and Down go to the next field, Shift-Tab
// and Up to the previous one (both wrap around), Enter accepts all fields,
// Esc abandons the dialog.
KeySet FormTerminators();

enum class FormAction { kMove, kAccept, kAbort };
struct FormStep {
  FormAction action = FormAction::kMove;
  int field = 0;  // the field to edit next (0-based), for kMove
};
// What a dialog does after field (0-based, of count) ended with terminator;
// a key outside the form set stays on the same field.
FormStep NextFormStep(KeyCode terminator, int field, int count);

// Characters allowed in names and subjects: 32-126 while checking (wisdom)
// is on, 32-255 without 127 once it was switched off.
KeySet NameCharacterSet(bool wisdom);

}  // namespace tessel
