// Drawing the menu and its reading loop. The key rules are in menu_keys.cc;
// here each pull-down is drawn once per opening from the command table and
// shown again from its image while the menu stays open.
#include "browser/menu.h"

#include <array>
#include <optional>
#include <string>

#include "browser/list_commands.h"
#include "browser/main_screen.h"
#include "core/context.h"
#include "core/programmer.h"
#include "ui/numbers.h"

namespace tessel {
namespace {

constexpr int kGreen = 2;
constexpr int kLightGrey = 7;
constexpr char kSeparator = '\xC4';

constexpr std::string_view kOptionsHelp =
    "Summary of all command line parameters which optionally may be used.";
constexpr std::array<std::string_view, 8> kOptionLines = {
    "-~?~ or -~help~  display help screen",
    "-~date~        check messagebase for questionably dated messages",
    "-~log~         log the program's activity to FrontDoor's logfile",
    "-~nomouse~     disable mouse support in pulldown menu",
    "-~quiet~       suppress sounds, override FrontDoor's audio control",
    "-~ro~          open messagebase in \"read only/deny none\" mode",
    "-~slow~        read messagebase index file in slow mode",
    "-~p~<path>     open messagebase in alternate subdirectory <path>",
};
constexpr std::string_view kOptionsPathNote = "if <path> is empty the current subdirectory is used";
constexpr std::string_view kOptionsInvitationEnd =
    "if you have any questions or suggestions regarding this program.";

void WriteMenuBar(Context& ctx) {
  Screen& s = ctx.screen;
  const ColourScheme& c = ctx.colours();
  s.FillArea(1, 1, kScreenCols, 1, ' ', c.StatusColour);
  s.FillArea(1, kScreenRows, kScreenCols, kScreenRows, ' ', c.StatusColour);
  s.WriteMarked(kMenuBarCol, 1, kMenuBar, c.StatusHighlight, c.StatusColour);
  // The own address ends at column 79.
  const std::string& address = ctx.settings.address_text;
  s.WriteAt(kScreenCols - static_cast<int>(address.size()), 1, address, c.StatusColour);
}

void DrawOptions(Context& ctx, const PulldownLayout& layout) {
  Screen& s = ctx.screen;
  const ColourScheme& c = ctx.colours();
  int row = kMenuFirstRow;
  for (std::string_view line : kOptionLines)
    s.WriteMarked(layout.item_col, row++, line, c.StatusHighlight, c.StatusColour);
  s.WriteAt(24, row, kOptionsPathNote, c.StatusColour);
  const ProgrammerContact& programmer = ctx.settings.programmer;
  const std::string invitation = "Please send netmail to " + programmer.name + ", " +
                                 AddressText(programmer.address) + "@fidonet,";
  s.WriteAt(layout.item_col, 13, invitation, c.StatusColour);
  s.WriteAt(layout.item_col, 14, kOptionsInvitationEnd, c.StatusColour);
}

// The pull-down as it looks with nothing highlighted: its title marked, the
// box, the items (greyed where their command is not offered) and the
// separators.
void DrawPulldown(Context& ctx, const PulldownLayout& layout, const KeySet& commands,
                  bool tagged) {
  Screen& s = ctx.screen;
  const ColourScheme& c = ctx.colours();
  s.SetBackground(layout.title_col, layout.title_col + static_cast<int>(layout.title.size()) - 1,
                  1, kGreen);
  s.DrawBox(layout.box_col1, layout.box_row1, layout.box_col2, layout.box_row2, true);
  if (layout.id == Pulldown::kOptions) {
    DrawOptions(ctx, layout);
    return;
  }
  for (const MenuEntry& entry : EntriesOf(layout.id)) {
    const int row = entry.item->row;
    // Items for the tagged messages stay choosable with none tagged (the
    // command says so itself), so they are only dimmed.
    const bool dim = entry.item->needs_tags && !tagged;
    s.WriteMarked(layout.item_col, row, entry.item->label.Of(ctx),
                  dim ? attr::kUnavailable : c.StatusHighlight,
                  dim ? attr::kUnavailable : c.StatusColour);
    if (!commands.Has(entry.key))
      s.SetAttributes(layout.grey_col1, layout.grey_col2, row, attr::kUnavailable);
  }
  const std::string separator(static_cast<std::size_t>(layout.separator_length), kSeparator);
  for (int row : layout.separators) {
    if (row != 0)
      s.WriteAt(layout.item_col, row, separator, c.StatusColour);
  }
}

KeyCode ReadMenuKey(Context& ctx, int park_col, int park_row) {
  Keyboard& keyboard = ctx.keyboard;
  if (keyboard.MouseReset())
    return keyboard.ReadCommandKey(park_col, park_row);
  const KeyRead read = keyboard.ReadKeyFromSet(KeySet::All());
  // A typed letter above 127 has the code of an extended key (90h would
  // read as Alt-Q): it is no key of the menu.
  if (!read.extended && read.code > 127)
    return 0;
  return read.code;
}

void OpenFromList(CommandCall& call, Pulldown open) {
  Context& ctx = call.ctx;
  MainScreen& page = PageOf(call);
  // The list stays visible below the menu, with its highlight.
  page.SetBar(true);
  call.hand_back = PullDownMenu(ctx, BuildCommandKeys(CommandConditions::Of(ctx)),
                                page.menu_position(), open);
}

}  // namespace

KeyCode PullDownMenu(Context& ctx, const KeySet& commands, MenuPosition& position,
                     Pulldown open) {
  Screen& s = ctx.screen;
  const ScreenBuffer found = s.SaveScreen();
  const std::uint8_t found_colour = s.text_colour();
  WriteMenuBar(ctx);
  const ScreenBuffer base = s.SaveScreen();
  s.set_text_colour(ctx.colours().StatusColour);
  const bool tagged = ctx.list.CountTags() > 0;
  SwitchTo(position, open == Pulldown::kNone ? position.pulldown : open);

  std::array<std::optional<ScreenBuffer>, 7> drawn;
  KeyCode chosen = 0;
  for (;;) {
    const PulldownLayout& layout = LayoutOf(position.pulldown);
    std::optional<ScreenBuffer>& image = drawn[static_cast<std::size_t>(position.pulldown)];
    if (image) {
      s.RestoreScreen(*image);
    } else {
      s.RestoreScreen(base);
      DrawPulldown(ctx, layout, commands, tagged);
      image = s.SaveScreen();
    }
    const MenuEntry* entry = EntryAt(position.pulldown, position.row);
    s.ShowMessage(entry != nullptr ? entry->item->help.Of(ctx) : std::string(kOptionsHelp));
    if (entry != nullptr)
      s.SetBackground(layout.highlight_col1, layout.highlight_col2, position.row, kGreen);
    const KeyCode key = ReadMenuKey(ctx, layout.title_col, position.row);
    if (entry != nullptr)
      s.SetBackground(layout.highlight_col1, layout.highlight_col2, position.row, kLightGrey);

    const MenuStep step = MenuKey(position, key);
    if (step.kind == MenuStep::kLeave)
      break;
    if (step.kind == MenuStep::kChosen) {
      // A command that is not offered now is handed back as nothing.
      if (commands.Has(step.key)) {
        if (step.entry != nullptr && step.entry->item->prepare != nullptr)
          step.entry->item->prepare(ctx);
        chosen = step.key;
      }
      break;
    }
  }
  s.set_text_colour(found_colour);
  s.RestoreScreen(found);
  return chosen;
}

void PullDownMenuCommand(CommandCall& call) { OpenFromList(call, Pulldown::kNone); }
void MiscMenuCommand(CommandCall& call) { OpenFromList(call, Pulldown::kMisc); }
void OptionsMenuCommand(CommandCall& call) { OpenFromList(call, Pulldown::kOptions); }
void ShortcutMenuCommand(CommandCall& call, Pulldown pulldown) { OpenFromList(call, pulldown); }

KeyCode MainScreen::PullDownMenu(const KeySet& commands) {
  return tessel::PullDownMenu(ctx_, commands, menu_position_);
}

}  // namespace tessel
