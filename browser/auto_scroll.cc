// Automatic scrolling through the list until a key other than a speed digit
// is pressed.
#include <algorithm>
#include <cstdint>

#include "core/context.h"
#include "core/log.h"
#include "browser/main_screen.h"

namespace tessel {
namespace {

constexpr int kSlowestDelayMs = 500;

}  // namespace

void MainScreen::AutoScroll(bool down) {
  Screen& screen = ctx_.screen;
  const ColourScheme& c = ctx_.colours();
  auto prompt = [&] {
    screen.WriteAt(1, kScreenRows, std::string(46, ' '), c.StatusColour);
    screen.WriteMarked(2, kScreenRows, "~1~..~9~ adjust speed [~esc~] stop", c.StatusHighlight,
                       c.StatusColour);
  };
  // Ends the scrolling where it stands: the page stays as it is now.
  auto stop = [&] {
    TakeHighlighted();
    WriteStatusLine();
  };
  int delay = kSlowestDelayMs;
  // One step's pause: the bar shows for the delay; a waiting key is handled
  // instead. True when the key ended the scrolling.
  auto pause = [&]() -> bool {
    if (!ctx_.input.KeyWaiting()) {
      SetBar(true);
      screen.Present();
      // The step lasts its whole delay: mouse motion wakes the wait but
      // must not speed the scrolling up; only a key ends it early.
      const std::uint64_t deadline = ctx_.clock.MonotonicMs() + static_cast<std::uint64_t>(delay);
      for (std::uint64_t now = ctx_.clock.MonotonicMs(); now < deadline;
           now = ctx_.clock.MonotonicMs()) {
        ctx_.input.Wait(static_cast<int>(deadline - now));
        if (ctx_.input.BreakRequested())
          FatalError(ctx_, "Control-Break was pressed");
        if (ctx_.input.KeyWaiting())
          break;
      }
      SetBar(false);
      return false;
    }
    const KeyRead key = ctx_.keyboard.ReadEditKey();
    if (!key.extended && key.code >= '1' && key.code <= '9') {
      delay = kSlowestDelayMs / (key.code - '0');
      return false;
    }
    stop();
    return true;
  };

  prompt();
  NodeId at = NodeOnRow(down ? LastUsedRow() : kFirstListRow);
  if (at == kNoNode) {
    stop();
    return;
  }
  for (;;) {
    MsgHdr header;
    const NodeId next = NextReadable(at, down, &header);
    if (next == kNoNode)
      break;
    at = next;
    ScrollIn(next, header, !down);
    // The folder part follows the line that came in; it reaches the images
    // while the prompt stays on the screen.
    const NodeId highlighted = current_;
    current_ = next;
    FollowFolder();
    current_ = highlighted;
    MainToScreen();
    prompt();
    if (pause())
      return;
  }
  const int target = down ? std::max(kFirstListRow, LastUsedRow()) : kFirstListRow;
  while (row_ != target) {
    row_ += down ? 1 : -1;
    if (pause())
      return;
  }
  SetBar(false);
  stop();
}

}  // namespace tessel
