/*
 * Shows the flags of two attribute bytes as a list over the current screen and flips bits directly
 * in the caller's bytes. Box::Run draws the frame and help once, then loops: marks are redrawn
 * from the bytes, the bar is laid on top, one key is read, and Act turns it into a bar move or a
 * toggle. The bytes are the only record of what is set, so each pass shows the current state, and
 * leaving the box restores the screen but not the bytes.
 */
#include "view/flag_box.h"

#include <string>

#include "core/context.h"
#include "msgbase/records.h"
#include "ui/ring_keys.h"
#include "view/viewer_screen.h"

namespace tessel {
namespace {

constexpr int kWidth = 30;   // right column = left + 30
constexpr int kHeight = 17;  // bottom row = top + 17
constexpr int kFlagCount = 14;
constexpr std::uint8_t kSetMark = 0xFE;  // the small square
constexpr std::uint8_t kMarkAttr = 0x34;
constexpr int kHelpCol = 18;

struct FlagRow {
  bool net;  // netattr, else msgattr
  std::uint8_t mask;
  std::string_view name;
};

// The seven bits of msgattr, then the seven of netattr, as the box lists
// them.
std::array<FlagRow, kFlagCount> FlagRows() {
  std::array<FlagRow, kFlagCount> rows{};
  for (std::size_t i = 0; i < kMsgAttrNames.size(); ++i) {
    rows[i] = {false, kMsgAttrNames[i].mask, kMsgAttrNames[i].name};
    // One index fills both halves: with seven names per table, msgattr takes rows 0-6 and netattr
    // rows 7-13. Both tables must keep the same length, and together fill kFlagCount.
    rows[i + kMsgAttrNames.size()] = {true, kNetAttrNames[i].mask, kNetAttrNames[i].name};
  }
  return rows;
}

class Box {
 public:
  Box(Context& ctx, std::uint8_t& msgattr, std::uint8_t& netattr, const FlagBoxOptions& o)
      : ctx_(ctx), msgattr_(msgattr), netattr_(netattr), o_(o), rows_(FlagRows()) {}

  KeyCode Run() {
    const ScreenBuffer saved = ctx_.screen.SaveScreen();
    DrawFrame();
    DrawHelp();
    KeyCode code = 0;
    for (;;) {
      DrawMarks();
      // This copy has the marks but not the bar. Restoring it before Act removes the bar from its
      // old row, and lets anything on_toggle draws survive into the next pass's copy.
      const ScreenBuffer plain = ctx_.screen.SaveScreen();
      ctx_.screen.SetAttributes(o_.left + 1, o_.left + kWidth - 1, RowOf(bar_),
                                ctx_.colours().ListColour);
      code = ReadKey();
      ctx_.screen.RestoreScreen(plain);
      if (code == key::kTab || code == key::kShiftTab || code == key::kEnter || code == key::kEsc)
        break;
      Act(code);
    }
    ctx_.screen.RestoreScreen(saved);
    return code;
  }

 private:
  // Border, title and rule take the first three rows, so flag 0 is on top + 3 and flag 13 on top +
  // 16, just above the bottom border.
  int RowOf(int flag) const { return o_.top + 3 + flag; }
  std::uint8_t& Byte(const FlagRow& row) { return row.net ? netattr_ : msgattr_; }

  void DrawFrame() {
    Screen& s = ctx_.screen;
    const std::uint8_t dialog = ctx_.colours().DialogColour;
    const std::uint8_t saved = s.text_colour();
    s.set_text_colour(dialog);
    s.DrawBox(o_.left, o_.top, o_.left + kWidth, o_.top + kHeight, true);
    s.set_text_colour(saved);
    WriteClipped(s.live(), o_.left + 4, o_.top + 1, "Message flags", dialog);
    WriteClipped(s.live(), o_.left + 2, o_.top + 2, std::string(27, '\xC4'), dialog);
    for (int i = 0; i < kFlagCount; ++i)
      WriteClipped(s.live(), o_.left + 4, RowOf(i), rows_[static_cast<std::size_t>(i)].name, dialog);
  }

  void DrawHelp() {
    Screen& s = ctx_.screen;
    const ColourScheme& c = ctx_.colours();
    s.FillArea(1, 24, kScreenCols, 25, ' ', c.StatusColour);
    // The blanks are slots for the highlighted keys written next. From column 18, offset 10 is
    // column 28; changing the wording means moving those columns too.
    s.WriteAt(kHelpCol, 24, "Move with   and  , use [     ] to toggle flag,", c.StatusColour);
    s.WriteAt(28, 24, "\x19", c.StatusHighlight);
    s.WriteAt(34, 24, "\x18", c.StatusHighlight);
    s.WriteAt(42, 24, "space", c.StatusHighlight);
    s.WriteAt(kHelpCol, 25, "[     ] or [   ] to accept or [   ] to abort.", c.StatusColour);
    s.WriteAt(19, 25, "enter", c.StatusHighlight);
    s.WriteAt(30, 25, "tab", c.StatusHighlight);
    s.WriteAt(49, 25, "esc", c.StatusHighlight);
  }

  void DrawMarks() {
    ScreenBuffer& live = ctx_.screen.live();
    const std::uint8_t dialog = ctx_.colours().DialogColour;
    for (int i = 0; i < kFlagCount; ++i) {
      const FlagRow& row = rows_[static_cast<std::size_t>(i)];
      const bool set = HasFlag(Byte(row), row.mask);
      live.At(o_.left + 2, RowOf(i)) = set ? Cell{kSetMark, kMarkAttr} : Cell{' ', dialog};
    }
  }

  KeyCode ReadKey() {
    if (ctx_.keyboard.mouse_enabled())
      return ctx_.keyboard.ReadCommandKey(o_.left + 1, RowOf(bar_));
    return ctx_.keyboard.ReadKeyFromSet(KeySet::All()).code;
  }

  void Act(KeyCode code) {
    if (code != key::kSpace) {
      StepThroughRing(code, kFlagCount, bar_);
      return;
    }
    const FlagRow& row = rows_[static_cast<std::size_t>(bar_)];
    // XOR flips only the bar's bit: 0x05 with mask 0x04 becomes 0x01. The callback runs after the
    // change and may be left empty.
    Byte(row) ^= row.mask;
    if (o_.on_toggle)
      o_.on_toggle(msgattr_, netattr_);
  }

  Context& ctx_;
  std::uint8_t& msgattr_;
  std::uint8_t& netattr_;
  // A reference, so the options must outlive the box; FlagBox builds and runs it in one
  // expression, which covers the default argument too.
  const FlagBoxOptions& o_;
  std::array<FlagRow, kFlagCount> rows_;
  int bar_ = 0;
};

}  // namespace

KeyCode FlagBox(Context& ctx, std::uint8_t& msgattr, std::uint8_t& netattr,
                const FlagBoxOptions& options) {
  return Box(ctx, msgattr, netattr, options).Run();
}

}  // namespace tessel
