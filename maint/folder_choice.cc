/*
 * Gets a destination folder either from the folder picker or from a number typed on the status
 * line. A digit that closes the picker becomes the first character of the number field, which
 * comes back until it holds an acceptable folder or the operator gives up. Only a folder other
 * than 0 replaces the selected folder in the context.
 */
#include "maint/folder_choice.h"

#include <string>

#include "core/context.h"
#include "core/log.h"
#include "msgbase/records.h"
#include "select/folder_picker.h"
#include "ui/field_editor.h"

namespace tessel {
namespace {

constexpr std::string_view kNumberPrompt =
    "Enter destination board number:     [~1~..~200~]   [~esc~] abort";
constexpr int kPromptCol = 12;
constexpr int kFieldCol = 44;
constexpr int kFieldWidth = 3;

int TypedFolder(Context& ctx, char first_digit, const DestinationRules& rules) {
  const ColourScheme& c = ctx.colours();
  std::string typed(1, first_digit);
  bool continue_edit = true;
  for (;;) {
    ctx.screen.ClearMessageLine();
    ctx.screen.WriteMarked(kPromptCol, kScreenRows, kNumberPrompt, c.StatusHighlight,
                           c.StatusColour);
    EditFieldOptions field = StatusLineField(c, kFieldCol, kFieldWidth, KeySet::Range('0', '9'));
    field.continue_edit = continue_edit;
    const KeyCode end = EditField(ctx.keyboard, ctx.country, typed, field);
    if (end == key::kEsc)
      return 0;
    // The field takes digits only, three at most, so the value lies between 0 and 999.
    const int folder = typed.empty() ? 0 : std::stoi(typed);
    // Without zero_ends a 0 falls through to the beep, and Esc is the way out.
    if (folder == 0 && rules.zero_ends)
      return 0;
    if (ValidFolder(folder) && folder != rules.refused)
      return folder;
    if (SoundsAllowed(ctx))
      ctx.keyboard.Beep();
    typed.assign(1, '1');  // (assigning a literal trips a false -Wrestrict in g++ 12)
    // The first time round, typing goes on behind the picker's digit: "4" and then "2" make 42.
    // After a refusal the "1" is only a suggestion that the next digit replaces.
    continue_edit = false;
  }
}

}  // namespace

int AskDestinationFolder(Context& ctx, std::string_view title, const DestinationRules& rules) {
  const FolderChoice choice = FolderPicker(ctx, PickerBackdrop::kAsIs, title, 0);
  int folder = 0;
  if (choice.chosen)
    folder = choice.folder;
  else if (choice.digit())
    folder = TypedFolder(ctx, static_cast<char>(choice.key), rules);
  if (folder != 0)
    ctx.selected_folder = folder;
  return folder;
}

}  // namespace tessel
