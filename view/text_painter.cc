#include "view/text_painter.h"

#include <algorithm>

namespace tessel {
namespace {

constexpr std::uint8_t kKludgeStart = 0x01;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kSoftReturn = 0x8D;

// Blanks behind this column look ahead whether the next word still fits.
constexpr int kWrapColumn = 60;
// A word whose next blank would land at this column or beyond moves down.
constexpr int kWrapLimit = 80;

}  // namespace

TextPainter::TextPainter(ScreenBuffer& back, std::uint8_t normal, std::uint8_t dim)
    : back_(back), normal_(normal), dim_(dim) {}

void TextPainter::NewPage() {
  for (int row = kTextFirstRow; row <= kTextLastRow; ++row) {
    for (int col = kTextFirstCol; col <= kScreenCols; ++col)
      back_.At(col, row) = Cell{' ', normal_};
  }
  col_ = kTextFirstCol;
  row_ = kTextFirstRow;
}

void TextPainter::Put(std::uint8_t ch, std::uint8_t attr) {
  if (ScreenBuffer::In(col_, row_))
    back_.At(col_, row_) = Cell{ch, attr};
  ++col_;
}

void TextPainter::NextRow() {
  col_ = kTextFirstCol;
  row_ = std::min(row_ + 1, kScreenRows);
}

void TextPainter::LineEnd() {
  Put(kParagraphMark, dim_);
  kludge_ = false;
  line_end_in_block_ = true;
  NextRow();
}

void TextPainter::WrapAfterBlank(std::string_view text, std::size_t at) {
  if (col_ <= kWrapColumn)
    return;
  const std::size_t next = text.find(static_cast<char>(kBlank), at + 1);
  if (next == std::string_view::npos || static_cast<int>(next - at) + col_ > kWrapLimit) {
    NextRow();
  }
}

bool TextPainter::DrawBlock(std::string_view text, const PageFull& page_full) {
  // Only the first LF of a block ends a line: texts with CR LF ends show
  // one mark per line, and a block boundary restarts the count.
  line_end_in_block_ = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (col_ > kTextLastCol)
      NextRow();
    if (col_ == kTextFirstCol && row_ == kScreenRows) {
      if (!page_full())
        return false;
      NewPage();
    }
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b == kKludgeStart) {
      kludge_ = true;
      Put(b, dim_);
    } else if (b == kLineFeed) {
      const bool after_soft_return = i > 0 && static_cast<std::uint8_t>(text[i - 1]) == kSoftReturn;
      if (!line_end_in_block_ && !after_soft_return)
        LineEnd();
    } else if (b == kReturn) {
      LineEnd();
    } else if (b == kBlank) {
      if (kludge_) {
        Put(kBlank, dim_);
      } else {
        Put(kBlankDot, dim_);
        WrapAfterBlank(text, i);
      }
    } else if (b == kSoftReturn) {
      // never shown
    } else if (b >= 0x21 && b <= 0x7E) {
      Put(b, kludge_ ? dim_ : normal_);
    } else {
      Put(b, dim_);
    }
  }
  return true;
}

}  // namespace tessel
