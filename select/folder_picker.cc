/*
 * Runs a modal list of the folders over the current screen until a key ends it. FolderPicker saves
 * the screen, draws the frame once, then redraws the ten-row page before each key it reads.
 * PickerPage holds the scroll position without touching the screen or the context: Move sees the
 * key first, and one it refuses ends the loop and becomes the result. The saved screen is put back
 * before returning.
 */
#include "select/folder_picker.h"

#include <algorithm>
#include <string>

#include "core/context.h"
#include "ui/numbers.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr int kPageRows = 10;
constexpr int kLastTop = kFolderCount - kPageRows + 1;  // 191
constexpr int kBoxLeft = 17;
constexpr int kBoxTop = 7;
constexpr int kBoxRight = 65;
constexpr int kBoxBottom = 20;
constexpr int kFirstListRow = 10;
constexpr int kNumberCol = 19;
constexpr int kNameCol = 24;
constexpr std::uint8_t kDimmedColour = 0x08;
constexpr std::uint8_t kDimmedMono = 0x07;

constexpr std::string_view kKeyHelp =
    "~\x18 \x19~ [~PgUp~] [~PgDn~] move ~0~..~9~ enter board number ~\x11\xC4\xD9~ or [~tab~] "
    "accept [~esc~]";

// The keys Move handles, joined with those that end the picker; a key added to Move must be added
// here too.
KeySet PickerKeys() {
  using namespace key;
  KeySet keys{kUp,   kCtrlE,    kDown,    kCtrlX, kPgUp,  kCtrlR,     kPgDn,
              kCtrlC, kHome,    kCtrlA,   kEnd,   kCtrlF, kCtrlHome,  kCtrlEnd,
              kEnter, kTab,     kShiftTab, kEsc};
  keys.Add(KeySet::Range('0', '9'));
  return keys;
}

void DrawFrame(Context& ctx, PickerBackdrop backdrop, std::string_view title) {
  Screen& screen = ctx.screen;
  const ColourScheme& c = ctx.colours();
  // Dimming comes before the box, which then covers columns 17-65 of it, so only 10-16 and 66-71
  // stay visibly dimmed.
  if (backdrop == PickerBackdrop::kDimmed) {
    for (int row = 8; row <= 17; ++row)
      screen.SetAttributes(10, 71, row, ctx.monochrome() ? kDimmedMono : kDimmedColour);
  }
  screen.DrawDialogBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, c.DialogColour);
  screen.WriteAt(21, 8, "#  Board name", c.DialogColour);
  screen.WriteAt(kBoxLeft, 9, "\xC3" + Repeat('\xC4', kBoxRight - kBoxLeft - 1) + "\xB4",
                 c.DialogColour);
  screen.FillArea(1, 24, kScreenCols, 24, ' ', c.StatusColour);
  screen.WriteMarkedCentred(24, kKeyHelp, c.StatusHighlight, c.StatusColour);
  screen.ShowMessage(title);
}

void DrawPage(Context& ctx, const PickerPage& page) {
  Screen& screen = ctx.screen;
  const ColourScheme& c = ctx.colours();
  for (int i = 0; i < kPageRows; ++i) {
    const int folder = page.top + i;
    const int row = kFirstListRow + i;
    const std::uint8_t a = folder == page.selected ? c.WorkAreaColour : c.DialogColour;
    // Blanks the row first, so a shorter name leaves nothing of the one before.
    screen.FillArea(kBoxLeft + 1, row, kBoxRight - 1, row, ' ', a);
    std::string number = std::to_string(folder);
    // Right-aligns in three columns: 7 gets two spaces, 200 none. Four digits would wrap the
    // unsigned count.
    number.insert(0, 3 - number.size(), ' ');
    screen.WriteAt(kNumberCol, row, number, a);
    screen.WriteAt(kNameCol, row, ctx.settings.folders.Name(folder), a);
  }
}

}  // namespace

PickerPage PickerPage::StartingAt(int folder) {
  PickerPage page;
  if (folder < 1 || folder > kFolderCount)
    return page;
  page.selected = folder;
  // Folder 10 keeps top 1, 57 becomes the top row itself, and 195 gets top 191 and sits on the
  // fifth row, so the page never runs past 200.
  if (folder <= kPageRows) {
    page.top = 1;
  } else if (folder < kLastTop) {
    page.top = folder;
  } else {
    page.top = kLastTop;
  }
  return page;
}

bool PickerPage::Move(KeyCode code) {
  using namespace key;
  // Paging keeps the highlight on its row even when the top is clamped: top 5 with 8 selected
  // pages up to top 1 with 4.
  const int offset = selected - top;
  switch (code) {
    case kUp:
    case kCtrlE:
      if (selected > top) {
        --selected;
      } else if (top > 1) {
        --top;
        --selected;
      }
      // A move stopped at the first folder still counts as handled; false would end the picker.
      return true;
    case kDown:
    case kCtrlX:
      if (selected < top + kPageRows - 1) {
        ++selected;
      } else if (top < kLastTop) {
        ++top;
        ++selected;
      }
      return true;
    case kPgUp:
    case kCtrlR:
      top = std::max(1, top - kPageRows);
      selected = top + offset;
      return true;
    case kPgDn:
    case kCtrlC:
      top = std::min(kLastTop, top + kPageRows);
      selected = top + offset;
      return true;
    case kHome:
    case kCtrlA:
      selected = top;
      return true;
    case kEnd:
    case kCtrlF:
      selected = top + kPageRows - 1;
      return true;
    case kCtrlHome:
      top = 1;
      selected = 1;
      return true;
    case kCtrlEnd:
      top = kLastTop;
      selected = kFolderCount;
      return true;
    default:
      return false;
  }
}

FolderChoice FolderPicker(Context& ctx, PickerBackdrop backdrop, std::string_view title,
                          int start) {
  const ScreenBuffer behind = ctx.screen.SaveScreen();
  DrawFrame(ctx, backdrop, title);
  PickerPage page = PickerPage::StartingAt(start);
  static const KeySet keys = PickerKeys();
  FolderChoice choice;
  for (;;) {
    DrawPage(ctx, page);
    const KeyCode code = ctx.keyboard.ReadCommandFromSet(keys);
    if (page.Move(code))
      continue;
    choice.key = code;
    choice.folder = page.selected;
    choice.chosen = code == key::kEnter || code == key::kTab || code == key::kShiftTab;
    break;
  }
  // Esc and the digits leave the earlier selected folder in place.
  if (choice.chosen)
    ctx.selected_folder = choice.folder;
  ctx.screen.RestoreScreen(behind);
  return choice;
}

}  // namespace tessel
