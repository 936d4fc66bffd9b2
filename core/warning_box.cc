// The six standard warning boxes.
#include <array>
#include <string_view>

#include "core/context.h"
#include "core/log.h"

namespace tessel {
namespace {

// The text views string literals, so it stays valid after LayoutOf has returned.
struct BoxLine {
  int col;
  int row;
  std::string_view text;
};

// The log line has to start with a mark and a blank, since LogLine inserts the time stamp before
// the third character.
struct WarningLayout {
  int col1, col2, row1, row2;
  std::array<BoxLine, 6> lines;  // unused entries have an empty text
  std::string_view log_line;
};

// WaitForKey counts in half seconds: 180 / 2 = 90.
constexpr int kWarningWaitSteps = 180;  // ninety seconds

// Text has to fit between the box's border columns by hand, as nothing here measures or wraps it.
// The first line of the kNoComspec box starts at column 10 and is 63 characters long, so it ends
// at 72, inside the right border at 74.
WarningLayout LayoutOf(WarningKind kind) {
  switch (kind) {
    case WarningKind::kNoComspec:
      return {8,
              74,
              9,
              15,
              {{{10, 10, "The \"COMSPEC\" environment variable is required to shell to DOS."},
                {12, 11, "Unfortunately it was not found in the current environment."},
                {16, 12, "Please make some changes to your Autoexec.Bat file."},
                {23, 14, "Any key to acknowledge this message."}}},
              "? Missing the \"COMSPEC\" environment variable"};
    case WarningKind::kSwapFailed:
      return {5,
              76,
              9,
              15,
              {{{7, 10, "The program's attempt to swap itself to EMS or harddisk has failed."},
                {7, 11, "Since the memory requirements of this application are very high"},
                {7, 12, "shelling to DOS without swapping to EMS or harddisk is not possible."},
                {23, 14, "Any key to acknowledge this message."}}},
              "? Unable to swap to EMS or harddisk"};
    // This box uses all six line entries; a longer text needs a larger array in WarningLayout.
    case WarningKind::kReadOnly:
      return {17,
              65,
              7,
              17,
              {{{19, 8, "Attention:"},
                {19, 10, "The program is currently in \"read only\"-mode."},
                {19, 11, "Editing the message headers is not permitted."},
                {19, 13, "All files of the message base are opened in"},
                {19, 14, "\"deny none\" and \"read only access\" mode."},
                {19, 16, "Any key to acknowledge this warning."}}},
              "! QuickBBS message base opened in \"deny none/read only\" mode"};
    case WarningKind::kDoubleDos:
      return {14,
              64,
              9,
              14,
              {{{16, 10, "Due to the high memory demands of this program"},
                {16, 11, "it is not recommended to use it with DoubleDOS."},
                {16, 13, "Any key to acknowledge this warning."}}},
              "! This program should not be used with DoubleDOS"};
    case WarningKind::kNoHexMemory:
      return {16,
              66,
              10,
              13,
              {{{18, 11, "There is not enough memory available to display"},
                {18, 12, "the message text in hexadecimal format."}}},
              "? Not enough memory to view message text in hex"};
    // Leaves the switch for the return below it, so the function has a result on every path.
    case WarningKind::kNoTempFile:
      break;
  }
  return {17,
          64,
          10,
          12,
          {{{19, 11, "Unable to create file in \"TEMP\" subdirectory"}}},
          "? Unable to create temporary file in \"TEMP\" or \"TMP\" subdirectory"};
}

}  // namespace

// Blocks until a key or the timeout, then puts back both the screen contents and the text colour,
// so it can be called from any screen.
void WarningBox(Context& ctx, WarningKind kind) {
  const WarningLayout layout = LayoutOf(kind);
  // Has to be taken before the box is drawn, or the restore would bring the box back.
  const ScreenBuffer saved = ctx.screen.SaveScreen();
  const std::uint8_t saved_colour = ctx.screen.text_colour();
  const std::uint8_t alert = ctx.colours().AlertColour;
  // DrawBox is given no colour, so the text colour is set first; WriteAt gets the alert colour as
  // an argument.
  ctx.screen.set_text_colour(alert);
  ctx.screen.DrawBox(layout.col1, layout.row1, layout.col2, layout.row2, false);
  for (const BoxLine& line : layout.lines) {
    // Unused entries are zero-initialised, so without this test they would be written at column 0,
    // row 0.
    if (!line.text.empty())
      ctx.screen.WriteAt(line.col, line.row, line.text, alert);
  }
  // Logged before the wait, so the time stamp tells when the box came up, not when it was
  // acknowledged.
  LogLine(ctx, layout.log_line);
  if (SoundsAllowed(ctx))
    AlarmSound(ctx);
  ctx.keyboard.WaitForKey(kWarningWaitSteps);
  // The colour is saved and put back on its own, apart from the screen buffer.
  ctx.screen.set_text_colour(saved_colour);
  ctx.screen.RestoreScreen(saved);
  ctx.screen.Present();
}

}  // namespace tessel
