/*
 * Draws a two-pane box and fills it per header. Show must come before ShowMatch, because only Show
 * blanks the panes. The window does not restore the screen when it goes; its user saves the screen
 * beforehand.
 */
#include "maint/checking_window.h"

#include <string>

#include "core/context.h"

namespace tessel {
namespace {

constexpr std::uint8_t kPaneAttr = 0x30;
constexpr int kPaneWidth = 20;

}  // namespace

CheckingWindow::CheckingWindow(Context& ctx) : ctx_(ctx) {
  Screen& screen = ctx.screen;
  const ColourScheme& c = ctx.colours();
  pane_ = screen.monochrome() ? c.DialogColour : kPaneAttr;
  const std::uint8_t old = screen.text_colour();
  screen.set_text_colour(c.DialogColour);
  // The divider in column 40 splits the inside into two panes of 22 cells, 18 to 39 and 41 to 62.
  screen.DrawBox(17, 16, 63, 21, true);
  screen.set_text_colour(old);
  screen.WriteAt(19, 16, "[New header]", c.DialogColour);
  screen.WriteAt(42, 16, "[Checking]", c.DialogColour);
  if (!screen.monochrome()) {
    screen.SetAttributes(20, 29, 16, attr::kEmphasis);
    screen.SetAttributes(43, 50, 16, attr::kEmphasis);
  }
  screen.WriteAt(40, 16, "\xC2", c.DialogColour);
  for (int row = 17; row <= 20; ++row)
    screen.WriteAt(40, row, "\xB3", c.DialogColour);
  screen.WriteAt(40, 21, "\xC1", c.DialogColour);
}

void CheckingWindow::Show(const MsgHdr& header) {
  Blank(18);
  Blank(41);
  Pane(19, header);
}

void CheckingWindow::ShowMatch(const MsgHdr& header) {
  Pane(42, header);
}

void CheckingWindow::Blank(int col) {
  for (int row = 17; row <= 20; ++row)
    ctx_.screen.WriteAt(col, row, std::string(22, ' '), pane_);
}

// Text starts one cell inside the pane, so 20 characters from column 19 end at 38 and leave a
// blank before the divider.
void CheckingWindow::Pane(int col, const MsgHdr& h) {
  ctx_.screen.WriteAt(col, 17, Cut(h.whofrom, kPaneWidth), pane_);
  ctx_.screen.WriteAt(col, 18, Cut(h.whoto, kPaneWidth), pane_);
  ctx_.screen.WriteAt(col, 19, Cut(h.subject, kPaneWidth), pane_);
  ctx_.screen.WriteAt(col, 20, h.postdate + ", " + h.posttime, pane_);
  ctx_.screen.PresentThrottled();
}

}  // namespace tessel
