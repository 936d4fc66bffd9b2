// The window of the duplicate test of the commands that append messages to
// a base (the import, the copy into another base): the new header on the
// left, the header of the base it matches on the right.
#pragma once

#include <cstdint>

#include "msgbase/records.h"

namespace tessel {

struct Context;

class CheckingWindow {
 public:
  // Draws the empty window.
  explicit CheckingWindow(Context& ctx);
  // A new header: both panes blanked, the header on the left.
  void Show(const MsgHdr& header);
  // The header of the base that holds it already.
  void ShowMatch(const MsgHdr& header);

 private:
  void Blank(int col);
  void Pane(int col, const MsgHdr& header);

  Context& ctx_;
  std::uint8_t pane_;
};

}  // namespace tessel
