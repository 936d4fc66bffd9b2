// The loading display: the reading box or the slow-reading box and the bar
// on line 25.
#include <cstdio>

#include "msgbase/list_load.h"
#include "ui/screen.h"

namespace tessel {

namespace {
constexpr std::uint8_t kBoxAttr = 0x17;
constexpr std::uint8_t kMediumShade = 177;
constexpr int kBarRow = 25;
constexpr int kMemoryRow = 21;
}  // namespace

ScreenLoadDisplay::ScreenLoadDisplay(Screen& screen, std::function<std::uint64_t()> free_kb)
    : screen_(screen), free_kb_(std::move(free_kb)) {}

void ScreenLoadDisplay::Started(const std::string& index_path, std::uint32_t /*records*/,
                                bool slow) {
  slow_ = slow;
  bar_ = 0;
  screen_.FillArea(1, kBarRow, 80, kBarRow, ' ', screen_.colours().StatusColour);
  if (!slow) {
    screen_.ShowBoxMessage("Reading " + index_path);
  } else {
    const int w = static_cast<int>(index_path.size()) + 25;
    const int x = (80 - w) / 2 + 1;
    const std::uint8_t saved = screen_.text_colour();
    screen_.set_text_colour(kBoxAttr);
    screen_.DrawBox(x, 19, x + w - 1, 22, true);
    screen_.set_text_colour(saved);
    screen_.WriteAt(x + 2, 20, "Checking " + index_path + " and sorting", kBoxAttr);
    screen_.WriteAt(32, kMemoryRow, "[    kb heap free]", kBoxAttr);
  }
  screen_.Present();
}

void ScreenLoadDisplay::Progress(std::uint32_t done, std::uint32_t total) {
  if (total == 0) {
    return;
  }
  const int v = static_cast<int>(std::uint64_t{done} * 80 / total);
  const bool advanced = v > bar_ && v <= 80;
  // The memory figure is asked for when the bar moves (at most 80 times),
  // not once per entry: the system call per entry would cost more than the
  // reading itself, and the screen shows no more often than that.
  if (slow_ && (advanced || done == 1)) {
    // Three digits: the figure of a machine with far more memory is capped.
    const std::uint64_t kb = free_kb_ ? std::min<std::uint64_t>(free_kb_(), 999) : 999;
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(kb));
    screen_.WriteAt(33, kMemoryRow, digits, kBoxAttr);
  }
  if (advanced) {
    bar_ = v;
    screen_.WriteAt(1, kBarRow,
                    std::string(static_cast<std::size_t>(v), static_cast<char>(kMediumShade)),
                    screen_.colours().StatusHighlight);
  }
  // Only a change is worth showing (asking the clock per entry would
  // cost more than reading the entry).
  if (advanced || (slow_ && done == 1))
    screen_.PresentThrottled();
}

}  // namespace tessel
