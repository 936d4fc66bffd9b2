// Drawing primitives on the live 80x25 buffer. Every primitive clips to the
// screen: callers compute coordinates from lengths (centred boxes, shadows one
// column past the frame), and a box at the edge must never write outside the
// 2000 cells.
#include "ui/screen.h"

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {

constexpr int kCells = kScreenCols * kScreenRows;
constexpr int kMessageRow = kScreenRows;
constexpr int kMaxText = kScreenCols;
constexpr std::uint64_t kPresentIntervalMs = 30;
constexpr int kFlashMs = 150;

// Progress bar layout on the message line.
constexpr int kBarCol = 6;
// The bar takes columns 6 to 74, between "0%" at 3 and "100%" at 76.
constexpr int kBarWidth = 69;
constexpr std::uint8_t kBarEmpty = 0xB0;  // light shade
constexpr std::uint8_t kBarDone = 0xB1;   // medium shade

// Single-line frame characters.
constexpr std::uint8_t kTopLeft = 0xDA;
constexpr std::uint8_t kTopRight = 0xBF;
constexpr std::uint8_t kBottomLeft = 0xC0;
constexpr std::uint8_t kBottomRight = 0xD9;
constexpr std::uint8_t kHorizontal = 0xC4;
constexpr std::uint8_t kVertical = 0xB3;

// Texts are at most one screen row long.
std::string_view Cut(std::string_view text) {
  return text.substr(0, kMaxText);
}

// Writes one cell of a text that starts at (col, row) and runs on through
// the following rows like text memory does; cells before column 1 or past
// the last cell are dropped.
void PutLinear(ScreenBuffer& image, int col, int row, int offset, Cell cell) {
  // Without this test a cell left of column 1 would land at the end of the row above. The right
  // edge is open on purpose: from column 79 of row 1, offset 3 reaches column 2 of row 2.
  if (col + offset < 1 || row < 1)
    return;
  const int index = (row - 1) * kScreenCols + (col - 1) + offset;
  if (index < 0 || index >= kCells)
    return;
  image.AtIndex(index) = cell;
}

// An inclusive range of columns or rows; when first is past last, loops over it do nothing.
struct Span {
  int first;
  int last;
  bool empty() const { return first > last; }
};

// Columns 78 to 84 become 78 to 80, while 85 to 90 become 85 to 80, which counts as empty.
Span ClipCols(int col1, int col2) {
  return {std::max(col1, 1), std::min(col2, kScreenCols)};
}
Span ClipRows(int row1, int row2) {
  return {std::max(row1, 1), std::min(row2, kScreenRows)};
}

}  // namespace

ColourScheme ColourScheme::Monochrome() {
  ColourScheme s;
  s.AlertColour = 0x70;
  s.SpareColour = 0x70;
  s.DialogColour = 0x70;
  s.MarkColour = 0x07;
  s.StatusColour = 0x70;
  s.StatusHighlight = 0x70;
  s.WorkAreaColour = 0x07;
  s.ListColour = 0x0F;
  s.ViewerColour = 0x0F;
  s.ViewerDimColour = 0x07;
  return s;
}

// monochrome_ is declared before colours_ in the class and so is set first; the choice of scheme
// depends on that order.
Screen::Screen(Display& display, Clock& clock)
    : display_(display),
      clock_(clock),
      monochrome_(display.Monochrome()),
      colours_(monochrome_ ? ColourScheme::Monochrome() : ColourScheme::Colour()) {
  HideCursor();
}

void Screen::WriteAt(int col, int row, std::string_view text, std::uint8_t attr) {
  WriteIntoImage(live_, col, row, text, attr);
}

void Screen::WriteIntoImage(ScreenBuffer& image, int col, int row, std::string_view text,
                            std::uint8_t attr) {
  text = Cut(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    PutLinear(image, col, row, static_cast<int>(i), Cell{static_cast<std::uint8_t>(text[i]), attr});
  }
}

// Only the attributes change and the characters stay. The row is tested here because the cells are
// reached directly, without PutLinear's bounds test.
void Screen::SetAttributes(int col1, int col2, int row, std::uint8_t attr) {
  if (row < 1 || row > kScreenRows)
    return;
  const Span cols = ClipCols(col1, col2);
  for (int c = cols.first; c <= cols.last; ++c)
    live_.At(c, row).attr = attr;
}

void Screen::GreyListRows() {
  for (int row = 2; row <= kScreenRows - 1; ++row)
    SetAttributes(1, kScreenCols, row, attr::kDeletedLine);
}

void Screen::SetBackground(int col1, int col2, int row, int colour) {
  if (row < 1 || row > kScreenRows)
    return;
  const Span cols = ClipCols(col1, col2);
  const auto background = static_cast<std::uint8_t>((colour & 0x07) << 4);
  for (int c = cols.first; c <= cols.last; ++c) {
    std::uint8_t& a = live_.At(c, row).attr;
    // The mask keeps the foreground and the top bit: 0x1E with colour 4 becomes 0x4E.
    a = static_cast<std::uint8_t>((a & 0x8F) | background);
  }
}

std::uint8_t Screen::AttributeAt(int col, int row) const {
  if (!ScreenBuffer::In(col, row))
    return 0;
  return live_.At(col, row).attr;
}

// Reads on across row ends, as WriteAt writes. The result is shorter than count when the last cell
// of the screen is reached, and empty for a start before column 1 or row 1.
std::string Screen::TextAt(int col, int row, int count) const {
  std::string out;
  if (col < 1 || row < 1)
    return out;
  count = std::min(count, kMaxText);
  const int start = (row - 1) * kScreenCols + (col - 1);
  for (int i = start; i < start + count && i < kCells; ++i) {
    out.push_back(static_cast<char>(live_.AtIndex(i).ch));
  }
  return out;
}

void Screen::FillArea(int col1, int row1, int col2, int row2, std::uint8_t ch, std::uint8_t attr) {
  const Span cols = ClipCols(col1, col2);
  const Span rows = ClipRows(row1, row2);
  for (int r = rows.first; r <= rows.last; ++r) {
    for (int c = cols.first; c <= cols.last; ++c)
      live_.At(c, r) = Cell{ch, attr};
  }
}

void Screen::ScrollArea(int col1, int row1, int col2, int row2, int lines, std::uint8_t attr,
                        bool down) {
  const Span cols = ClipCols(col1, col2);
  const Span rows = ClipRows(row1, row2);
  if (cols.empty() || rows.empty())
    return;
  const int height = rows.last - rows.first + 1;
  // Like the video BIOS: no lines, or more lines than the area holds, blank it.
  if (lines <= 0 || lines >= height) {
    FillArea(cols.first, rows.first, cols.last, rows.last, ' ', attr);
    return;
  }
  if (down) {
    // Copying from the bottom up reads each row before it is overwritten. In rows 5 to 10 moved
    // down by 2, row 10 takes row 8 first, row 7 takes row 5 last, and rows 5 and 6 are blanked.
    for (int r = rows.last; r >= rows.first + lines; --r) {
      for (int c = cols.first; c <= cols.last; ++c)
        live_.At(c, r) = live_.At(c, r - lines);
    }
    FillArea(cols.first, rows.first, cols.last, rows.first + lines - 1, ' ', attr);
  } else {
    // Moving up needs the opposite order, from the top, for the same reason.
    for (int r = rows.first; r <= rows.last - lines; ++r) {
      for (int c = cols.first; c <= cols.last; ++c)
        live_.At(c, r) = live_.At(c, r + lines);
    }
    FillArea(cols.first, rows.last - lines + 1, cols.last, rows.last, ' ', attr);
  }
}

// Each "~" switches between the two attributes and takes no cell, so offset counts drawn
// characters only. The limit of one row is tested here, after the marks are skipped; cutting the
// raw text would lose visible characters.
void Screen::WriteMarked(int col, int row, std::string_view text, std::uint8_t highlight,
                         std::uint8_t normal) {
  bool marked = false;
  int offset = 0;
  for (char ch : text) {
    if (ch == '~') {
      marked = !marked;
      continue;
    }
    if (offset >= kMaxText)
      break;
    PutLinear(live_, col, row, offset++,
              Cell{static_cast<std::uint8_t>(ch), marked ? highlight : normal});
  }
}

int Screen::MarkedWidth(std::string_view text) {
  const auto marks = std::count(text.begin(), text.end(), '~');
  return static_cast<int>(text.size()) - static_cast<int>(marks);
}

void Screen::WriteMarkedCentred(int row, std::string_view text, std::uint8_t highlight,
                                std::uint8_t normal) {
  // The marks must not count in centring: 10 visible characters start at column 36 and end at 45.
  WriteMarked((kScreenCols - MarkedWidth(text)) / 2 + 1, row, text, highlight, normal);
}

// DrawBox has no attribute parameter, so the text colour is swapped for the call and restored.
void Screen::DrawDialogBox(int col1, int row1, int col2, int row2, std::uint8_t attr) {
  const std::uint8_t saved = text_colour_;
  text_colour_ = attr;
  DrawBox(col1, row1, col2, row2, true);
  text_colour_ = saved;
}

// The area filled is one column wider than the frame on both sides, which gives the box a blank
// margin. Corners and lines go through put, which drops cells off the screen, so a box partly
// outside still draws its visible part.
void Screen::DrawBox(int col1, int row1, int col2, int row2, bool shadow) {
  const std::uint8_t a = text_colour_;
  FillArea(col1 - 1, row1, col2 + 1, row2, ' ', a);
  // A frame with no room between its corners would give a negative length, so the run stops at 0.
  const int run = std::max(col2 - col1 - 1, 0);
  const std::string line(static_cast<std::size_t>(run), static_cast<char>(kHorizontal));
  auto put = [&](int c, int r, std::uint8_t ch) {
    if (ScreenBuffer::In(c, r))
      live_.At(c, r) = Cell{ch, a};
  };
  auto put_run = [&](int r) {
    for (int i = 0; i < run; ++i)
      put(col1 + 1 + i, r, kHorizontal);
  };
  put(col1, row1, kTopLeft);
  put_run(row1);
  put(col2, row1, kTopRight);
  for (int r = row1 + 1; r < row2; ++r) {
    put(col1, r, kVertical);
    put(col2, r, kVertical);
  }
  put(col1, row2, kBottomLeft);
  put_run(row2);
  put(col2, row2, kBottomRight);
  if (!shadow)
    return;
  // The shadow darkens what lies under it: on a plain grey cell it turns
  // dark grey, on anything else light grey on black.
  const std::uint8_t shade = AttributeAt(col2 + 2, row2 + 1) == 0x07 ? 0x08 : 0x07;
  // The side strip starts a row below the top and lies past the margin at col2 + 1; the bottom
  // strip starts at col1 + 1 and ends where the side strip begins.
  for (int r = row1 + 1; r <= row2 + 1; ++r)
    SetAttributes(col2 + 2, col2 + 3, r, shade);
  SetAttributes(col1 + 1, col2 + 1, row2 + 1, shade);
}

void Screen::ShowMessage(std::string_view text) {
  // Cutting before centring keeps the start column at 1 or more: a text of 80 starts at column 1.
  text = Cut(text);
  ClearMessageLine();
  const int col = (kScreenCols - static_cast<int>(text.size())) / 2 + 1;
  WriteAt(col, kMessageRow, text, colours_.StatusColour);
}

void Screen::ClearMessageLine() {
  FillArea(1, kMessageRow, kScreenCols, kMessageRow, ' ', colours_.StatusColour);
}

void Screen::ShowBoxMessage(std::string_view text) {
  text = Cut(text);
  const int n = static_cast<int>(text.size());
  const int col = (kScreenCols - n) / 2 + 1;
  const std::uint8_t saved = text_colour_;
  text_colour_ = colours_.DialogColour;
  // One blank cell stays between text and frame: 20 characters fill columns 31 to 50, inside a
  // frame at 29 and 52.
  DrawBox(col - 2, 16, col + n + 1, 18, true);
  WriteAt(col, 17, text, colours_.DialogColour);
  text_colour_ = saved;
}

void Screen::FlashCells(int col1, int col2, int row) {
  // One attribute, read from the third cell, is put back over the whole run, so the cells should
  // share one attribute beforehand.
  const std::uint8_t original = AttributeAt(col1 + 2, row);
  SetAttributes(col1, col2, row, attr::kFlash);
  Present();
  clock_.SleepMs(kFlashMs);
  SetAttributes(col1, col2, row, original);
  Present();
  // The second pause keeps the restored state visible, so calls in a row appear as separate
  // flashes. One call blocks for about 300 ms.
  clock_.SleepMs(kFlashMs);
}

void Screen::ProgressFrame() {
  // With -1 in both, the first ProgressStep draws even when its figures are 0.
  progress_percent_ = -1;
  progress_bar_ = -1;
  ClearMessageLine();
  const std::uint8_t a = colours_.StatusColour;
  WriteAt(3, kMessageRow, "0%", a);
  FillArea(kBarCol, kMessageRow, kBarCol + kBarWidth - 1, kMessageRow, kBarEmpty, a);
  WriteAt(76, kMessageRow, "100%", a);
}

void Screen::ProgressStep(long done, long total) {
  // A zero total has no proportion, and a count past the total would run the
  // bar over the "100%" label.
  if (total <= 0)
    return;
  done = std::clamp(done, 0L, total);
  const auto d = static_cast<double>(done);
  const auto t = static_cast<double>(total);
  const long percent = std::lround(d * 100.0 / t);
  // Percent and bar are rounded separately and can change at different steps: 1 of 3 gives 33
  // percent and 23 cells.
  const long bar = std::lround(d * kBarWidth / t);
  // Most steps of a long walk change neither figure: nothing to draw.
  if (percent == progress_percent_ && bar == progress_bar_)
    return;
  progress_percent_ = percent;
  progress_bar_ = bar;
  // The number is right-aligned in columns 1 to 3, so its last digit replaces the "0" of "0%" and
  // the sign stays. Below 100 it has at most two digits, which keeps the padding length positive.
  // At 100 the left figure is not rewritten.
  if (percent < 100) {
    std::string digits = std::to_string(percent);
    digits.insert(0, 3 - digits.size(), ' ');
    WriteAt(1, kMessageRow, digits, colours_.StatusColour);
  }
  // A bar of 0 ends before it starts and fills nothing. Cells already filled are not emptied here
  // if done falls; ProgressFrame does that.
  FillArea(kBarCol, kMessageRow, kBarCol + static_cast<int>(bar) - 1, kMessageRow, kBarDone,
           colours_.StatusHighlight);
  PresentThrottled();
}

void Screen::HideCursor() {
  display_.SetCursor(CursorShape::kHidden, 1, 1);
}

void Screen::BlockCursor(int col, int row) {
  display_.SetCursor(CursorShape::kBlock, col, row);
}

void Screen::RestoreCursor() {
  HideCursor();
}

void Screen::Present() {
  display_.Present(live_);
  // Direct presents reset the interval too, so a throttled one right after them is skipped.
  last_present_ms_ = clock_.MonotonicMs();
  presented_ = true;
}

void Screen::PresentThrottled() {
  // The presented_ test lets the first call through whatever the clock reads. A skipped call loses
  // nothing, since the changes stay in live_ until the next Present; after a scan's last step one
  // may still be needed to show them.
  if (presented_ && clock_.MonotonicMs() - last_present_ms_ < kPresentIntervalMs)
    return;
  Present();
}

}  // namespace tessel
