// The dialog that sets the range of valid posting dates before the
// questionable-date scan.
#include <array>

#include "core/context.h"
#include "core/log.h"
#include "browser/main_screen.h"
#include "ui/field_editor.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr int kFieldCol = 49;
constexpr int kFirstFieldRow = 15;
constexpr int kFieldWidth = 10;
constexpr std::uint8_t kFieldEditAttr = 0x1E;

constexpr std::array<std::string_view, 2> kFieldHints = {
    "Messages before this date will be considered questionable",
    "Messages after this date will be considered questionable",
};

}  // namespace

// Returns true only after both dates have been written to valid_. The inner loop edits one field
// at a time until NextFormStep asks for something other than a move; the outer loop starts again
// at the first field when the pair is refused. Both ways out reach the colour restore and
// MainToScreen at the end, so a new exit must break out too, not return.
bool MainScreen::DateRangeDialog() {
  Screen& screen = ctx_.screen;
  const ColourScheme& c = ctx_.colours();
  const CountryInfo& country = ctx_.country;
  const std::uint8_t old_colour = screen.text_colour();

  screen.set_text_colour(c.DialogColour);
  screen.DrawBox(21, 14, 60, 19, true);
  screen.WriteAt(23, 15, "First valid message date:", c.DialogColour);
  screen.WriteAt(23, 16, " Last valid message date:", c.DialogColour);
  screen.WriteAt(23, 17, Repeat('\xC4', 36), c.DialogColour);
  screen.WriteAt(36, 18, "date format:", c.DialogColour);
  screen.WriteAt(49, 18, DateOrderHint(country),
                 screen.monochrome() ? c.DialogColour : attr::kEmphasis);
  ShowFormHelp(screen);

  EditFieldOptions field;
  field.width = kFieldWidth;
  field.col = kFieldCol;
  field.allowed = KeySet::Range('0', '9').Add(static_cast<KeyCode>(country.date_separator));
  field.terminators = FormTerminators();
  field.edit_attr = kFieldEditAttr;
  field.done_attr = c.DialogColour;
  field.help_highlight = c.StatusHighlight;
  field.help_normal = c.StatusColour;
  field.continue_edit = false;

  // Edits go into this copy, so leaving with Esc keeps valid_ as it was.
  std::array<DayNumber, 2> dates = {valid_.first, valid_.last};
  auto show = [&](int i) {
    // Blanks go first, or a shorter date text would leave the tail of the previous one standing.
    screen.WriteAt(kFieldCol, kFirstFieldRow + i, std::string(kFieldWidth, ' '), c.DialogColour);
    screen.WriteAt(kFieldCol, kFirstFieldRow + i, DayNumberDisplay(dates[i], country),
                   c.DialogColour);
  };
  bool accepted = false;
  for (;;) {
    show(0);
    show(1);
    int current = 0;
    KeyCode end = 0;
    for (;;) {
      const int row = kFirstFieldRow + current;
      screen.SetAttributes(22, 59, row, c.WorkAreaColour);
      screen.ShowMessage(kFieldHints[static_cast<std::size_t>(current)]);
      std::string text = DayNumberDisplay(dates[current], country);
      field.row = row;
      end = EditField(ctx_.keyboard, country, text, field);
      screen.SetAttributes(22, 59, row, c.DialogColour);
      if (end != key::kEsc) {
        if (!text.empty()) {
          const ParsedDate parsed = ParseDisplayDate(text, country, valid_.last);
          // Stored even when the parse reports it invalid, so the next edit starts from
          // parsed.day. The continue then skips NextFormStep: the key that ended the edit is
          // dropped and the same field is edited again.
          dates[current] = parsed.day;
          show(current);
          if (!parsed.valid)
            continue;
        } else {
          // An emptied field counts as no change, and the date it held is drawn again.
          show(current);
        }
      }
      const FormStep step = NextFormStep(end, current, 2);
      if (step.action != FormAction::kMove)
        break;
      current = step.field;
    }
    if (end == key::kEsc)
      break;
    // The range must be a real one and may not shrink below the dates in
    // force: messages once counted valid stay valid.
    if (dates[0] < dates[1] && dates[1] >= valid_.last) {
      // With valid_.last at day 100, the pair 90 and 100 passes, 90 and 95 fails because 95 is
      // below 100, and 100 and 100 fails because the comparison is strict.
      valid_.first = dates[0];
      valid_.last = dates[1];
      accepted = true;
      break;
    }
    // A refused pair stays in dates, so the user corrects what was typed.
    if (SoundsAllowed(ctx_))
      AlarmSound(ctx_);
  }
  screen.set_text_colour(old_colour);
  MainToScreen();
  return accepted;
}

}  // namespace tessel
