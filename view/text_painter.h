// Draws a message's raw text into the viewer's back image, byte by byte:
// blanks as dots, line ends as paragraph marks, kludge lines and unusual
// bytes dim, with the viewer's word wrap. The pause at a full page belongs
// to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/screen_buffer.h"

namespace tessel {

// The text area of the viewer: rows 8-24, columns 2-79 (column 80 only
// ever holds the blank the area is cleared with).
inline constexpr int kTextFirstRow = 8;
inline constexpr int kTextLastRow = 24;
inline constexpr int kTextFirstCol = 2;
inline constexpr int kTextLastCol = 79;

// CP437 characters the viewer shows for structure.
inline constexpr std::uint8_t kBlankDot = 0xFA;
inline constexpr std::uint8_t kParagraphMark = 0x14;

class TextPainter {
 public:
  // Called when the cursor stands at column 2 of row 25 before a byte: the
  // page is full. True goes on with a fresh page, false stops the drawing.
  using PageFull = std::function<bool()>;

  TextPainter(ScreenBuffer& back, std::uint8_t normal, std::uint8_t dim);

  // Clears rows 8-24 from column 2 (79 blanks in the normal colour) and
  // puts the cursor at column 2 of row 8.
  void NewPage();
  // Draws the text bytes of one block; false when page_full stopped it.
  bool DrawBlock(std::string_view text, const PageFull& page_full);

  int col() const { return col_; }
  int row() const { return row_; }

 private:
  void Put(std::uint8_t ch, std::uint8_t attr);
  void NextRow();
  void LineEnd();
  // After a dot: ends the row when the next word of the block would not
  // fit behind column 60.
  void WrapAfterBlank(std::string_view text, std::size_t at);

  ScreenBuffer& back_;
  std::uint8_t normal_;
  std::uint8_t dim_;
  int col_ = kTextFirstCol;
  int row_ = kTextFirstRow;
  bool kludge_ = false;
  bool line_end_in_block_ = false;
};

}  // namespace tessel
