/*
 * Draws a framed list of YES/NO rows and runs a key loop on it until Enter or Esc. Each pass
 * paints the bar on the current row, waits for a key, then either switches the value or takes the
 * bar off and lets StepThroughRing move the index. Values are changed in the caller's rows as keys
 * come in, so leaving with Esc does not undo them.
 */
#include "ui/option_box.h"

#include <algorithm>
#include <string>

#include "platform/keys.h"
#include "ui/field_editor.h"
#include "ui/ring_keys.h"

namespace tessel {

namespace {

// The cells of the value under the bar stand out from the bar itself.
constexpr std::uint8_t kBarValueAttr = 0x1E;
// The title's emphasis on a colour screen.
constexpr int kTitleEmphasisWidth = 20;

std::string_view ValueText(const OptionRow& row) {
  return row.value ? "YES" : " NO";
}

}  // namespace

bool RunOptionBox(Screen& screen, Keyboard& keyboard, const OptionBoxLayout& layout,
                  std::span<OptionRow> rows) {
  const ColourScheme& c = screen.colours();
  const int count = static_cast<int>(rows.size());
  // One frame line lies above and one below the rows: 3 rows at row1 14 fill 15 to 17, and the
  // frame closes on 18.
  const int row2 = layout.row1 + count + 1;
  const int text_col = layout.col1 + 2;
  // DrawBox takes its colour from the screen's text colour, so that is borrowed here and put back
  // at the end.
  const std::uint8_t old_colour = screen.text_colour();
  screen.set_text_colour(c.DialogColour);
  screen.DrawBox(layout.col1, layout.row1, layout.col2, row2, true);
  screen.WriteAt(text_col, layout.row1, layout.title, c.DialogColour);
  if (!screen.monochrome() && layout.title.size() > 2) {
    // The title's first and last characters keep the dialog colour: a title of 10 gets 8
    // emphasised cells.
    const int width = std::min<int>(kTitleEmphasisWidth, static_cast<int>(layout.title.size()) - 2);
    screen.SetAttributes(text_col + 1, text_col + width, layout.row1, attr::kEmphasis);
  }
  for (OptionRow& row : rows) {
    if (row.locked)
      row.value = false;
  }
  auto draw = [&](int i, bool bar) {
    const int y = layout.row1 + 1 + i;
    screen.WriteAt(text_col, y, rows[i].text, c.DialogColour);
    screen.WriteAt(layout.value_col, y, ValueText(rows[i]), c.DialogColour);
    if (bar) {
      screen.SetAttributes(layout.col1 + 1, layout.col2 - 1, y, c.WorkAreaColour);
      // This follows the full-width bar, which would otherwise paint over the value's three cells.
      screen.SetAttributes(layout.value_col, layout.value_col + 2, y,
                           screen.monochrome() ? c.WorkAreaColour : kBarValueAttr);
      screen.BlockCursor(layout.value_col, y);
    } else {
      screen.SetAttributes(layout.col1 + 1, layout.col2 - 1, y, c.DialogColour);
    }
  };
  for (int i = 0; i < count; ++i)
    draw(i, false);
  ShowToggleListHelp(screen);

  KeySet keys{key::kEnter, key::kEsc, key::kSpace, key::kHome, key::kUp, key::kEnd, key::kDown};
  if (layout.tab_moves)
    keys.Add(key::kTab).Add(key::kShiftTab);
  int current = 0;
  bool accepted = false;
  for (;;) {
    draw(current, true);
    const KeyCode k = keyboard.ReadKeyFromSet(keys).code;
    if (k == key::kEnter || k == key::kEsc) {
      accepted = k == key::kEnter;
      break;
    }
    if (k == key::kSpace) {
      if (!rows[current].locked)
        rows[current].value = !rows[current].value;
      // The next pass redraws this row, which shows the new value.
      continue;
    }
    // The bar must come off before current changes, or the old row would stay lit.
    draw(current, false);
    StepThroughRing(k, count, current);
  }
  screen.HideCursor();
  screen.set_text_colour(old_colour);
  return accepted;
}

}  // namespace tessel
