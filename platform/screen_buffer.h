// The 80x25 cell array every screen of the program is drawn into: one code
// page 437 character byte and one attribute byte per cell, 4000 bytes.
// Saved images are whole copies of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tessel {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenBytes = kScreenCols * kScreenRows * 2;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class ScreenBuffer {
 public:
  ScreenBuffer() = default;

  // Cells are addressed 1-based: col 1-80, row 1-25. Out-of-range
  // coordinates are a caller bug; In() tells whether a cell exists.
  static bool In(int col, int row) {
    return col >= 1 && col <= kScreenCols && row >= 1 && row <= kScreenRows;
  }
  Cell& At(int col, int row) { return cells_[Index(col, row)]; }
  const Cell& At(int col, int row) const { return cells_[Index(col, row)]; }

  // Flat cell index 0..1999, the byte offset divided by two.
  Cell& AtIndex(int index) { return cells_[static_cast<std::size_t>(index)]; }
  const Cell& AtIndex(int index) const { return cells_[static_cast<std::size_t>(index)]; }

  // The 4000-byte image in text-memory order: character, attribute, ...
  std::array<std::uint8_t, kScreenBytes> Bytes() const;
  void SetBytes(const std::array<std::uint8_t, kScreenBytes>& bytes);

  // Characters of one row (count cells from col), for tests and read-backs.
  std::string RowText(int row, int col = 1, int count = kScreenCols) const;

  void Fill(Cell cell) { cells_.fill(cell); }

  bool operator==(const ScreenBuffer&) const = default;

 private:
  static std::size_t Index(int col, int row) {
    return static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1));
  }
  std::array<Cell, kScreenCols * kScreenRows> cells_{};
};

// A band of rows whose lines moved by one row from one image to the next:
// a list scrolled by a line. by is +1 when the lines moved up (the new line
// is the band's bottom row), -1 when they moved down (it is the top row).
struct RowScroll {
  int top = 0;  // rows, 1-based, inclusive
  int bottom = 0;
  int by = 0;
};
// The scroll that turns `before` into most of `after`, when there is one
// worth sending as a scroll: at least kMinScrollRows rows that match only
// when moved. The rows around the band (and the new line) are left to the
// cell-by-cell comparison.
inline constexpr int kMinScrollRows = 4;
std::optional<RowScroll> FindRowScroll(const ScreenBuffer& before, const ScreenBuffer& after);

}  // namespace tessel
