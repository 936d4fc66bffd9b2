/*
 * Converts the cell array to and from its flat byte image, reads the characters of a row, and
 * finds a one-line scroll between two screens. The scroll search compares whole rows, characters
 * and attributes alike, and changes neither buffer. Its result is a band of rows, or nothing when
 * too few rows would profit.
 */
#include "platform/screen_buffer.h"

namespace tessel {

std::array<std::uint8_t, kScreenBytes> ScreenBuffer::Bytes() const {
  std::array<std::uint8_t, kScreenBytes> out{};
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    out[2 * i] = cells_[i].ch;
    out[2 * i + 1] = cells_[i].attr;
  }
  return out;
}

void ScreenBuffer::SetBytes(const std::array<std::uint8_t, kScreenBytes>& bytes) {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    cells_[i].ch = bytes[2 * i];
    cells_[i].attr = bytes[2 * i + 1];
  }
}

std::string ScreenBuffer::RowText(int row, int col, int count) const {
  std::string out;
  for (int c = col; c < col + count && c <= kScreenCols; ++c) {
    out.push_back(static_cast<char>(At(c, row).ch));
  }
  return out;
}

namespace {

bool SameRow(const ScreenBuffer& a, int row_a, const ScreenBuffer& b, int row_b) {
  for (int col = 1; col <= kScreenCols; ++col) {
    if (!(a.At(col, row_a) == b.At(col, row_b)))
      return false;
  }
  return true;
}

}  // namespace

std::optional<RowScroll> FindRowScroll(const ScreenBuffer& before, const ScreenBuffer& after) {
  std::optional<RowScroll> best;
  // One below the minimum, so a run needs a gain of 4 to count. On equal gains the earlier find
  // stays, and upward moves are tried first.
  int best_gain = kMinScrollRows - 1;
  for (const int by : {1, -1}) {
    // Runs of rows of `after` that show the row `by` below (or above) in
    // `before`; the gain counts the rows that would change otherwise.
    int start = 0;
    int gain = 0;
    // The extra row past the bottom never counts as moved, which closes a run reaching row 25.
    for (int row = 1; row <= kScreenRows + 1; ++row) {
      const int from = row + by;
      const bool moved = row <= kScreenRows && from >= 1 && from <= kScreenRows &&
                         SameRow(after, row, before, from);
      if (moved) {
        if (start == 0) {
          start = row;
          gain = 0;
        }
        if (!SameRow(after, row, before, row))
          ++gain;
        continue;
      }
      if (start != 0 && gain > best_gain) {
        best_gain = gain;
        const int end = row - 1;
        // The band includes the row the lines came from: rows 5-10 showing old 6-11 give 5-11 with
        // by 1, rows 6-11 showing old 5-10 give 5-11 with by -1.
        best = by > 0 ? RowScroll{start, end + 1, 1} : RowScroll{start - 1, end, -1};
      }
      start = 0;
    }
  }
  return best;
}

}  // namespace tessel
